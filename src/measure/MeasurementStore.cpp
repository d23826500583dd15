/*
 * Keeps runs as files in a folder and reads them back for a list. There is no index beside the
 * files: RunStem puts time and kind into the name, SaveRunFiles writes under that name, and
 * ListSavedRuns takes date and kind from the name and the rest from the JSON. The name's format,
 * the pattern that reads it and the JSON keys therefore have to change together. Functions that
 * write return nothing on success, else a message that starts with the path.
 */
#include "measure/MeasurementStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <span>

#include "base/WholeFile.h"
#include "measure/FloatWav.h"
#include "measure/MeasurementResult.h"
#include "measure/ResponseTable.h"

namespace {

// The most that is read into memory from one file: 16777216 bytes.
constexpr qint64 kLargestSavedFile = 16 * 1024 * 1024;

std::optional<QString> Write(const QString& path, std::span<const std::byte> bytes)
{
    const std::string error = sonarith::WriteWholeFile(path.toStdString(), bytes);
    if (error.empty())
        return std::nullopt;
    return QStringLiteral("%1: %2").arg(path, QString::fromStdString(error));
}

// The bytes are a view of the string's own memory, without a copy or a closing zero, so the file
// holds exactly the text.
std::optional<QString> WriteText(const QString& path, const std::string& text)
{
    return Write(path, std::as_bytes(std::span(text.data(), text.size())));
}

// A file that is missing, unreadable, too large or simply empty gives the same empty array, and
// callers treat them alike.
QByteArray ReadSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestSavedFile)
        return {};
    return file.readAll();
}

// A figure saved as null is minus infinity: a channel of digital zeros.
QString Decibels(const QJsonValue& value, const char* what)
{
    if (value.isNull())
        return QStringLiteral("digital silence");
    return QStringLiteral("%1 %2").arg(QString::number(value.toDouble(), 'f', 1), QLatin1String(what));
}

// The figure the list shows for a run: a response's latency, a tone's THD+N, and so on.
QString Headline(const QString& kind, const QJsonObject& json)
{
    // A response has its fields at the top level, where the other tests have a list of channels. A
    // latency_seconds of 0.0105 reads "10.50 ms".
    if (kind == QLatin1String("response"))
        return QStringLiteral("%1, latency %2 ms")
            .arg(json[QLatin1String("channel")].toString(),
                 QString::number(json[QLatin1String("latency_seconds")].toDouble() * 1000, 'f', 2));
    // The first channel speaks for the run, the left one when both were analysed. An empty or
    // missing list gives an empty object here.
    const QJsonObject first = json[QLatin1String("channels")].toArray().first().toObject();
    if (kind == QLatin1String("tone"))
        return QStringLiteral("THD+N ") + Decibels(first[QLatin1String("thd_n_db")], "dB");
    if (kind == QLatin1String("noise"))
        return QStringLiteral("noise ") + Decibels(first[QLatin1String("rms_dbfs_a")], "dBFS(A)");
    if (kind == QLatin1String("imd"))
        return QStringLiteral("IMD ") + Decibels(first[QLatin1String("imd_db")], "dB");
    if (kind == QLatin1String("crosstalk"))
        return QStringLiteral("crosstalk ") + Decibels(first[QLatin1String("crosstalk_db")], "dB");
    // A file of another kind is still listed, with no headline.
    return {};
}

} // namespace

QString MeasurementsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // XDG_DATA_HOME must be an absolute path; a relative one is ignored as if unset.
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/sonarith/measurements");
}

QString RunStem(const QString& folder, const QDateTime& time, const char* kind)
{
    // The parts run from year to second with leading zeros, so sorting by name is sorting by time.
    // A second tone run at 05:20:13 gets "2027-01-02-05.20.13-tone-2".
    const QString base = time.toString(QStringLiteral("yyyy-MM-dd-HH.mm.ss-")) + QLatin1String(kind);
    QString stem = base;
    // Two runs within a second keep both.
    for (int n = 2; QFile::exists(folder + '/' + stem + QStringLiteral(".json")); ++n)
        stem = base + QStringLiteral("-%1").arg(n);
    // The name is not reserved: it counts as taken once its JSON exists, so a run has to be saved
    // before the next stem is asked for.
    return stem;
}

std::optional<QString> SaveRunFiles(const QString& folder, const QString& stem, const MeasurementResult& result)
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1: cannot create the folder").arg(folder);
    // The table first: a listed run always has its table.
    if (!result.csv.empty())
        if (auto failed = WriteText(folder + '/' + stem + QStringLiteral(".csv"), result.csv))
            return failed;
    // The JSON is what makes a run appear in the list. If this write fails, a table already
    // written stays in the folder but is not listed.
    return WriteText(folder + '/' + stem + QStringLiteral(".json"), result.json);
}

std::optional<QString> SaveRecording(const QString& path, const std::vector<std::vector<double>>& channels,
                                     double sampleRate)
{
    // The path names the recording itself, so its parent is the folder to create; one that exists
    // already counts as success.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("%1: cannot create the folder").arg(QFileInfo(path).absolutePath());
    return Write(path, FloatWavBytes(channels, sampleRate));
}

std::vector<SavedRun> ListSavedRuns(const QString& folder)
{
    // Captures 1 to 5 are date, hour, minute, second and kind; the sixth is the number RunStem
    // adds to a repeated stem. Being static, the pattern is built once.
    static const QRegularExpression kName(
        QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d)-(\\d\\d)\\.(\\d\\d)\\.(\\d\\d)-([a-z]+)(-\\d+)?\\.json$"));
    std::vector<SavedRun> runs;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name | QDir::Reversed);
    for (const QString& name : names) {
        const QRegularExpressionMatch match = kName.match(name);
        if (!match.hasMatch())
            continue;
        const QJsonObject json = QJsonDocument::fromJson(ReadSmallFile(folder + '/' + name)).object();
        // Text that does not parse, a file that could not be read and JSON that is not an object
        // all end up as an empty object.
        if (json.isEmpty())
            continue;
        SavedRun run;
        run.jsonPath = folder + '/' + name;
        // Five characters are ".json", which the match has assured. A "-2" stays in the name, so
        // the table's path below agrees with the stem SaveRunFiles used.
        run.name = name.chopped(5);
        run.kind = match.captured(5);
        // The path is set without looking for the table; LoadResponseRows finds out when the rows
        // are wanted.
        if (run.kind == QLatin1String("response"))
            run.csvPath = folder + '/' + run.name + QStringLiteral(".csv");
        run.date = QStringLiteral("%1 %2:%3:%4").arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
        run.loop = json[QLatin1String("output_device")].toString() + QStringLiteral(" → ") +
                   json[QLatin1String("input_device")].toString();
        run.headline = Headline(run.kind, json);
        runs.push_back(run);
    }
    return runs;
}

std::optional<std::vector<ResponseRow>> LoadResponseRows(const SavedRun& run)
{
    if (run.csvPath.isEmpty())
        return std::nullopt;
    const QByteArray csv = ReadSmallFile(run.csvPath);
    // The view points into csv, which lives until the call has returned.
    return ParseResponseCsv(std::string_view(csv.constData(), std::size_t(csv.size())));
}
