#include "ui/Preferences.h"

#include "ui/FieldValue.h"
#include "base/Log.h"
#include "base/WholeFile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>

namespace {

constexpr const char* kStoreFolder = "sonarith";
constexpr const char* kStoreFile = "sonarith.conf";
constexpr const char* kUnreadableSuffix = ".bad";
constexpr const char* kPreviousSuffix = ".previous"; // the file as it was, while a write is checked
constexpr const char* kCheckSuffix = ".check";       // the new file, parsed again under this name

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Qt's INI reader takes a UTF-8 byte-order mark, which some editors put first, for a format
// error. The file is written again without it, whole, so that the store reads the file as it
// is and writes it back as it always does.
void DropByteOrderMark(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.peek(3) != QByteArray(kUtf8ByteOrderMark))
        return;
    const QByteArray contents = file.readAll().mid(3);
    file.close();
    const std::string reason = sonarith::WriteWholeFile(
        QFile::encodeName(path).toStdString(), std::as_bytes(std::span(contents.constData(), std::size_t(contents.size()))));
    if (!reason.empty())
        sonarith::LogWarning("cannot write the preferences in %s without their byte-order mark: %s", qUtf8Printable(path),
                      reason.c_str());
}

// Moves a file at path that is not an INI file out of the store's way; a byte-order mark
// alone does not make it one.
UnreadablePreferences SetAsideIfUnreadable(const QString& path)
{
    DropByteOrderMark(path);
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
        sonarith::LogWarning("cannot read the preferences in %s: kept aside as %s", qUtf8Printable(path),
                      qUtf8Printable(keptAs));
    } else {
        unreadable.moveError = file.errorString();
        sonarith::LogWarning("cannot read the preferences in %s, nor move it aside: %s", qUtf8Printable(path),
                      qUtf8Printable(unreadable.moveError));
    }
    return unreadable;
}

// Whether the file at path holds every key of store with its value. QSettings shares one parse
// of a file among the objects that name it, so the file is parsed afresh under a second name
// (a hard link); where no link can be made, the write is taken as it was reported.
bool ReadsBackAs(const QString& path, const QSettings& store)
{
    const QString second = path + QLatin1String(kCheckSuffix);
    QFile::remove(second);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) != 0)
        return true;
    bool same = false;
    {
        const QSettings check(second, QSettings::IniFormat);
        const QStringList keys = store.allKeys();
        same = check.status() == QSettings::NoError && check.allKeys().size() == keys.size() &&
               std::all_of(keys.begin(), keys.end(),
                           [&](const QString& key) { return check.value(key) == store.value(key); });
    }
    QFile::remove(second);
    return same;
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

Preferences::Settings::Settings(const QString& path, Preferences& owner)
    : QSettings(path, QSettings::IniFormat), owner_(owner)
{
}

bool Preferences::Settings::event(QEvent* event)
{
    // QSettings asks itself to write the store once the event loop runs after a change.
    if (event->type() == QEvent::UpdateRequest) {
        owner_.synchronize();
        return true;
    }
    return QSettings::event(event);
}

Preferences::Preferences(const QString& path) : unreadable_(SetAsideIfUnreadable(path)), settings_(path, *this)
{
}

Preferences::~Preferences()
{
    // What QSettings would otherwise write unchecked as it goes.
    if (unwritten_)
        synchronize();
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
    Set(key, ShortestExactText(value));
}

void Preferences::setDouble(const QString& key, double value)
{
    Set(key, ShortestExactText(value));
}

void Preferences::setInteger(const QString& key, long long value)
{
    Set(key, QString::number(value));
}

void Preferences::setString(const QString& key, const QString& value)
{
    Set(key, value);
}

void Preferences::Set(const QString& key, const QString& text)
{
    settings_.setValue(key, text);
    unwritten_ = true;
}

bool Preferences::synchronize()
{
    if (batched_) {
        writeDue_ = true;
        return true;
    }
    ++writeCount_;
    const QString path = settings_.fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSettings writes through QSaveFile, which in Qt 6.4 replaces the file even when its
    // last buffered write failed: a full disk leaves an empty store. The file as it was is
    // kept under a second name until the new one reads back as the store holds it.
    const QString kept = path + QLatin1String(kPreviousSuffix);
    QFile::remove(kept);
    const bool keptOld = ::link(QFile::encodeName(path).constData(), QFile::encodeName(kept).constData()) == 0;
    settings_.sync();
    const bool written = settings_.status() == QSettings::NoError && ReadsBackAs(path, settings_);
    if (written) {
        QFile::remove(kept);
        unwritten_ = false;
        return true;
    }
    // Renamed back over the file that does not read back (a rename onto the same file, where
    // nothing was replaced, leaves both names); should that fail, the old file stays beside it
    // for the user.
    const bool restored =
        keptOld && ::rename(QFile::encodeName(kept).constData(), QFile::encodeName(path).constData()) == 0;
    if (restored)
        QFile::remove(kept);
    sonarith::LogWarning("cannot write the preferences to %s%s", qUtf8Printable(path),
                  restored ? "; the file is left as it was" : "");
    return false;
}

PreferencesWriteBatch::PreferencesWriteBatch(Preferences& preferences) : preferences_(preferences)
{
    preferences_.batched_ = true;
}

PreferencesWriteBatch::~PreferencesWriteBatch()
{
    preferences_.batched_ = false;
    if (preferences_.writeDue_) {
        preferences_.writeDue_ = false;
        preferences_.synchronize();
    }
}
