#include "ui/Preferences.h"

#include "ui/FieldValue.h"
#include "base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr const char* kStoreFolder = "sonarith";
constexpr const char* kStoreFile = "sonarith.conf";
constexpr const char* kUnreadableSuffix = ".bad";

// Moves a file at path that is not an INI file out of the store's way.
UnreadablePreferences SetAsideIfUnreadable(const QString& path)
{
    UnreadablePreferences unreadable;
    // Reading changes nothing, so this look leaves the file as it is. The file is parsed, and
    // its status known, on the first read of a key.
    QSettings probe(path, QSettings::IniFormat);
    probe.allKeys();
    unreadable.found = probe.status() == QSettings::FormatError;
    if (!unreadable.found)
        return unreadable;
    const QString keptAs = path + QLatin1String(kUnreadableSuffix);
    QFile::remove(keptAs);
    QFile file(path);
    if (file.rename(keptAs)) {
        unreadable.keptAs = keptAs;
        sonarith::Log("cannot read the preferences in %s: kept aside as %s", qUtf8Printable(path),
                      qUtf8Printable(keptAs));
    } else {
        unreadable.moveError = file.errorString();
        sonarith::Log("cannot read the preferences in %s, nor move it aside: %s", qUtf8Printable(path),
                      qUtf8Printable(unreadable.moveError));
    }
    return unreadable;
}

// The stored text, trimmed; numbers are kept as text so a person can read and edit them.
std::string StoredText(const QSettings& settings, const QString& key)
{
    return settings.value(key).toString().trimmed().toStdString();
}

template <typename Number>
bool ParseWhole(const std::string& text, Number& value)
{
    if (text.empty())
        return false;
    const char* begin = text.data();
    if (*begin == '+')
        ++begin;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end;
}

} // namespace

float StoredFloat(double value)
{
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

Preferences::Preferences(const QString& path)
    : unreadable_(SetAsideIfUnreadable(path)), settings_(path, QSettings::IniFormat)
{
}

QString Preferences::DefaultPath()
{
    // GenericConfigLocation honours XDG_CONFIG_HOME and falls back to ~/.config.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("%1/%2").arg(kStoreFolder, kStoreFile));
}

QString Preferences::path() const
{
    return settings_.fileName();
}

double Preferences::doubleForKey(const QString& key) const
{
    double value = 0;
    return ParseWhole(StoredText(settings_, key), value) ? value : 0.0;
}

float Preferences::floatForKey(const QString& key) const
{
    float value = 0;
    if (ParseWhole(StoredText(settings_, key), value))
        return value;
    // Beyond the float range: read as a double and narrowed.
    return StoredFloat(doubleForKey(key));
}

long long Preferences::integerForKey(const QString& key) const
{
    const std::string text = StoredText(settings_, key);
    long long value = 0;
    if (ParseWhole(text, value))
        return value;
    // A fractional number reads truncated toward zero, one beyond the range saturates.
    double number = 0;
    if (!ParseWhole(text, number) || std::isnan(number))
        return 0;
    if (number >= 0x1p63)
        return std::numeric_limits<long long>::max();
    if (number < -0x1p63)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(number);
}

bool Preferences::boolForKey(const QString& key) const
{
    const QString text = settings_.value(key).toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    return integerForKey(key) != 0;
}

QString Preferences::stringForKey(const QString& key) const
{
    return settings_.value(key).toString();
}

bool Preferences::hasKey(const QString& key) const
{
    return settings_.contains(key);
}

void Preferences::setFloat(const QString& key, float value)
{
    settings_.setValue(key, ShortestExactText(value));
}

void Preferences::setDouble(const QString& key, double value)
{
    settings_.setValue(key, ShortestExactText(value));
}

void Preferences::setInteger(const QString& key, long long value)
{
    settings_.setValue(key, QString::number(value));
}

void Preferences::setString(const QString& key, const QString& value)
{
    settings_.setValue(key, value);
}

bool Preferences::synchronize()
{
    QDir().mkpath(QFileInfo(settings_.fileName()).absolutePath());
    settings_.sync();
    if (settings_.status() == QSettings::NoError)
        return true;
    sonarith::Log("cannot write the preferences to %s", qUtf8Printable(settings_.fileName()));
    return false;
}
