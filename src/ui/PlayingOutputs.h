#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <string>

// Which output device each of the application's players is audible on now, so that a window
// about to play can tell its user that another player already sounds there. Main thread only.
class PlayingOutputs final : public QObject {
    Q_OBJECT

public:
    // player: as the user knows it ("the generator"); an empty uid: it sounds nowhere.
    void setPlaying(const QString& player, const std::string& deviceUid);
    // The players audible on the device, by name.
    QStringList playersOn(const std::string& deviceUid) const;

signals:
    void changed();

private:
    std::map<QString, std::string> devices_;
};
