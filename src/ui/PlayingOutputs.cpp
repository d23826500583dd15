/*
 * Maps each player to its device and signals real changes only.
 */
#include "ui/PlayingOutputs.h"

void PlayingOutputs::setPlaying(const QString& player, const std::string& deviceUid)
{
    // An unknown player counts as silent, so an empty uid for it adds no entry and signals
    // nothing.
    const auto known = devices_.find(player);
    const std::string before = known == devices_.end() ? std::string() : known->second;
    if (before == deviceUid)
        return;
    devices_[player] = deviceUid;
    emit changed();
}

QStringList PlayingOutputs::playersOn(const std::string& deviceUid) const
{
    QStringList players;
    for (const auto& [player, uid] : devices_)
        if (!uid.empty() && uid == deviceUid)
            players << player;
    return players;
}
