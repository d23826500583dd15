#pragma once

#include <QSettings>
#include <QString>

// The float a 64-bit value is stored as when its key holds a float: the nearest float,
// an infinity beyond the float range, NaN for NaN.
float StoredFloat(double value);

// What became of a preferences file that could not be read.
struct UnreadablePreferences {
    bool found = false;  // the file is there but is no INI file
    QString keptAs;      // where it was moved, beside it; empty when it could not be moved
    QString moveError;   // why it could not be moved
};

// The per-user preferences store: an INI file of plain-text values. Typed getters read a
// key that is missing or does not hold a number of that type as 0 (false), as every window
// expects when it loads its keys.
class Preferences {
public:
    // A file that cannot be read is moved aside (to its name with ".bad" added, replacing an
    // older one) rather than overwritten: the store then starts empty, as on a first run. A
    // UTF-8 byte-order mark at its start is no reason: the file is written again without it.
    explicit Preferences(const QString& path);
    // Writes what was changed since the last write.
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // $XDG_CONFIG_HOME/sonarith/sonarith.conf, or ~/.config/sonarith/sonarith.conf.
    static QString DefaultPath();

    QString path() const;
    const UnreadablePreferences& unreadable() const { return unreadable_; }

    float floatForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    long long integerForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    // Whether the key holds a value at all, of whatever type.
    bool hasKey(const QString& key) const;

    // Numbers are written as their shortest text that reads back to the same value.
    void setFloat(const QString& key, float value);
    void setDouble(const QString& key, double value);
    void setInteger(const QString& key, long long value);
    void setString(const QString& key, const QString& value);

    // Writes the store to its file; false (and logged) when it cannot, the file on disk then
    // left as it was. While a PreferencesWriteBatch is held on the store it only notes that a
    // write is due.
    bool synchronize();
    // How many times the store has been written to its file, for the tests of when it is.
    int writeCount() const { return writeCount_; }

private:
    friend class PreferencesWriteBatch;

    // The store's QSettings, whose own writes (once the event loop runs after a change) go
    // through synchronize() and its checks like every other.
    class Settings final : public QSettings {
    public:
        Settings(const QString& path, Preferences& owner);

    protected:
        bool event(QEvent* event) override;

    private:
        Preferences& owner_;
    };

    void Set(const QString& key, const QString& text);

    UnreadablePreferences unreadable_; // set aside before the store reads the file
    Settings settings_;
    bool unwritten_ = false; // a change the file does not hold yet
    bool batched_ = false;
    bool writeDue_ = false;
    int writeCount_ = 0;
};

// Gathers the writes asked for while it lives into one, when it goes: at quit every window
// asks for the store to be written after saving its keys, and a large store is written once.
class PreferencesWriteBatch {
public:
    explicit PreferencesWriteBatch(Preferences& preferences);
    ~PreferencesWriteBatch();
    PreferencesWriteBatch(const PreferencesWriteBatch&) = delete;
    PreferencesWriteBatch& operator=(const PreferencesWriteBatch&) = delete;

private:
    Preferences& preferences_;
};
