/*
 * Forwards the audio layer's double reads and writes to Preferences, converting each std::string
 * key from UTF-8 to QString.
 */
#pragma once

#include <QString>

#include "audio/PreferenceStore.h"
#include "ui/Preferences.h"

// The application's preferences as the audio layer reads and writes them.
class PreferenceStoreAdapter final : public PreferenceStore {
public:
    explicit PreferenceStoreAdapter(Preferences& preferences) : preferences_(preferences) {}

    double doubleForKey(const std::string& key) const override
    {
        return preferences_.doubleForKey(QString::fromStdString(key));
    }
    void setDouble(const std::string& key, double value) override
    {
        preferences_.setDouble(QString::fromStdString(key), value);
    }

private:
    // Not owned: the preferences must outlive the adapter.
    Preferences& preferences_;
};
