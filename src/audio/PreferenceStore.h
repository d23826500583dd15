#pragma once

#include <string>

// The preferences as the audio layer reads and writes them; the desktop application
// implements it on its Preferences store. A key never written reads as 0.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual double doubleForKey(const std::string& key) const = 0;
    virtual void setDouble(const std::string& key, double value) = 0;
};
