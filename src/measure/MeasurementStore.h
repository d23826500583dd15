#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "measure/ResponseTable.h"

struct MeasurementResult;

// The runs kept under $XDG_DATA_HOME/sonarith/measurements/ (~/.local/share/… without it):
// each as YYYY-MM-DD-HH.MM.SS-KIND.json, the command line's JSON, a response's table beside
// it as …-response.csv, and the recording of a run whose analysis failed as …-recording.wav.

// One kept run as the list shows it.
struct SavedRun {
    QString jsonPath;
    QString csvPath; // empty but for a response
    QString name;    // the JSON file's name without its suffix
    QString date;    // "2027-01-02 05:20:13"
    QString kind;    // "response", "tone", …
    QString loop;    // "output → input"
    QString headline;
};

QString MeasurementsFolder();

// The stem of a run's files at that time (local time, to the second), made unique in the folder.
QString RunStem(const QString& folder, const QDateTime& time, const char* kind);

// Writes the run's files, each whole; the first file's failure as the system tells it, or none.
std::optional<QString> SaveRunFiles(const QString& folder, const QString& stem, const MeasurementResult& result);

// Writes a recording that gave no result, so that it is not lost; the failure, or none.
std::optional<QString> SaveRecording(const QString& path, const std::vector<std::vector<double>>& channels,
                                     double sampleRate);

// The runs in the folder, newest first; files that do not read as a run are left out.
std::vector<SavedRun> ListSavedRuns(const QString& folder);

// A saved response's rows; none when its table cannot be read.
std::optional<std::vector<ResponseRow>> LoadResponseRows(const SavedRun& run);
