/*
 * Works the measurement window through its fields, shortcuts and dialogs, and checks what it shows
 * and which files it keeps. The fixture redirects the data folder, starts the application on a
 * loopback device and opens the window, in that order; the helpers then choose a test, start it
 * and process events until it has ended. A run's outcome is read back from the kept files, the
 * list of runs, the plot and the figures table. Two tests do without that fixture class: one needs
 * an input that never delivers, the other calls the smoothing directly.
 */
#include "AppTestSupport.h"
#include "RunEventsUntil.h"

#include "generator/WindowControl.h"
#include "generator/WindowView.h"
#include "measure/MeasurementController.h"
#include "measure/MeasurementView.h"
#include "measure/ResponseSmoothing.h"
#include "support/RecordingDrawingSink.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {

// A run's stimulus plays at the pace of the device; this is ample for the short ones here.
constexpr int kRunPatienceMilliseconds = 20'000;

// Each test keeps its runs in a folder of its own.
class MeasurementWindowTest : public testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test's body, so the tests can use window
    // without checking it.
    void SetUp() override
    {
        // Set before the application starts, so that nothing is read from or written to the user's
        // own data folder. The variable belongs to the whole process and outlasts the test; the
        // next SetUp replaces it.
        qputenv("XDG_DATA_HOME", fixture.folder.filePath(QStringLiteral("data")).toUtf8());
        fixture.StartOnLoopback();
        window = &fixture.Open<MeasurementController>("measurement");
        ASSERT_GT(window->ui.outputPopup->count(), 0);
    }

    QString RunsFolder() const { return fixture.folder.filePath(QStringLiteral("data/sonarith/measurements")); }

    // Sorted by name, so of one response run the .csv comes before the .json, which the tests
    // index as 0 and 1. A folder that does not exist yet gives an empty list.
    QStringList KeptFiles() const { return QDir(RunsFolder()).entryList(QDir::Files, QDir::Name); }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. A file that
    // can't be opened or parsed gives an empty object, whose fields read as 0, false or an empty
    // string.
    QJsonObject Json(const QString& name) const
    {
        QFile file(RunsFolder() + '/' + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The window's shortcuts work in its active window.
    void ShowActive()
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Starts the run with Ctrl+Return. It must be running right after the key: otherwise the wait
    // below would end at once for a run that never began. A failed assertion leaves only this
    // helper, not the test that called it.
    void RunToTheEnd()
    {
        ShowActive();
        QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(window->running());
        ASSERT_TRUE(RunEventsUntil([this] { return !window->running(); }, kRunPatienceMilliseconds));
    }

    void RunShortResponse()
    {
        // The popup's entries stand in the order of the TestKind values, so the value serves as
        // the index.
        window->ui.testPopup->setCurrentIndex(int(TestKind::Response));
        // Only the length changes; the start, end and level stay at their defaults, which the
        // tests look for in the kept files.
        window->ui.sweepLengthField->setValue(1);
        RunToTheEnd();
    }

    AppFixture fixture;
    // Not owned here. After fixture.Restart() the tests open the window anew and use that one in
    // place of this pointer.
    MeasurementController* window = nullptr;
};

// Other tests rest on these defaults: they look for 20 Hz, 20 kHz and -9 dBFS in their results
// without setting them.
TEST_F(MeasurementWindowTest, StartsOnTheFirstRunsResponseTestAndTheFirstDevices)
{
    const TestSettings settings = window->settings();
    EXPECT_EQ(settings.kind, TestKind::Response);
    EXPECT_EQ(settings.sweep.startHz, 20);
    EXPECT_EQ(settings.sweep.endHz, 20000);
    EXPECT_EQ(settings.sweep.seconds, 10);
    EXPECT_EQ(settings.sweep.levelDbfs, -9);
    EXPECT_EQ(window->ui.outputPopup->currentIndex(), 0);
    EXPECT_EQ(window->ui.inputPopup->currentIndex(), 0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sonarith Measurement"));
    EXPECT_EQ(window->ui.sweepLevelField->suffix(), QStringLiteral(" dBFS"));
    EXPECT_TRUE(window->ui.stimulusLine->text().contains(QStringLiteral("20 Hz to 20000 Hz for 10 s at -9 dBFS")))
        << window->ui.stimulusLine->text().toStdString();
}

// The generator plays on the loopback too: the window says so before a run, and while it runs.
TEST_F(MeasurementWindowTest, SaysWhenTheGeneratorSoundsOnTheTestsOutput)
{
    const QString warning = QStringLiteral("The generator plays on this output device too");
    EXPECT_FALSE(window->ui.stimulusLine->text().contains(warning));
    WindowControl& generator = fixture.app().windowControl();
    generator.view->enabledButtons[0]->setChecked(true);
    EXPECT_TRUE(window->ui.stimulusLine->text().contains(warning)) << window->ui.stimulusLine->text().toStdString();
    // Started only to read the status line, so it is cancelled straight away without waiting for a
    // result.
    window->doRun();
    EXPECT_TRUE(window->ui.statusLine->text().contains(warning)) << window->ui.statusLine->text().toStdString();
    window->doCancel();
    // Muted, the generator sounds nowhere.
    generator.muteAction->trigger();
    // The generator's button is still checked here; muting alone has to take the warning away.
    EXPECT_FALSE(window->ui.stimulusLine->text().contains(warning));
}

TEST_F(MeasurementWindowTest, KeepsAResponseAsJsonAndCsvAndDrawsIt)
{
    RunShortResponse();
    const QStringList files = KeptFiles();
    ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("-response.csv")));
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("-response.json")));
    // Only the length is compared: the time in the name differs from run to run, but its width is
    // fixed.
    EXPECT_EQ(files[0].size(), QStringLiteral("2027-01-02-05.20.13-response.csv").size());

    const QJsonObject json = Json(files[1]);
    // The loopback's latency, not the streams' start-up (LiveLoopTest pins it to the frame).
    EXPECT_GT(json[QStringLiteral("latency_seconds")].toDouble(), 0);
    EXPECT_LT(json[QStringLiteral("latency_seconds")].toDouble(), 0.2);
    // Kept as a figure of its own, apart from the latency above.
    EXPECT_GT(json[QStringLiteral("start_up_samples")].toDouble(), 0);
    EXPECT_EQ(json[QStringLiteral("start_hz")].toDouble(), 20);
    EXPECT_EQ(json[QStringLiteral("end_hz")].toDouble(), 20000);
    EXPECT_EQ(json[QStringLiteral("level_dbfs")].toDouble(), -9);
    EXPECT_EQ(json[QStringLiteral("channel")].toString(), QStringLiteral("left"));
    EXPECT_EQ(json[QStringLiteral("output_device")].toString(), QStringLiteral("Sonarith Loopback"));

    QFile csv(RunsFolder() + '/' + files[0]);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("frequency_hz,magnitude_db,phase_deg,hd2_db,hd3_db,hd4_db,hd5_db"));
    // 1/24 octave from 20 Hz to 20 kHz.
    EXPECT_EQ(lines.size(), 1 + 240);

    // The loopback passes the samples as they are: a flat response.
    ASSERT_TRUE(window->result());
    for (const ResponseRow& row : window->result()->rows) {
        // Leaves out the octave above the sweep's start and the stretch below its end, the same
        // margins that the sweep analysis is tested with.
        if (row.hz >= 40 && row.hz <= 16000) {
            EXPECT_NEAR(row.magnitudeDb, 0, 0.1) << row.hz;
        }
    }

    ASSERT_EQ(window->savedRuns().size(), 1u);
    EXPECT_EQ(window->savedRuns()[0].kind, QStringLiteral("response"));
    EXPECT_EQ(window->savedRuns()[0].loop, QStringLiteral("Sonarith Loopback → Sonarith Loopback"));
    EXPECT_EQ(window->ui.runsList->topLevelItemCount(), 1);
}

// Both channels of a response: one run each, the right one drawn over the left.
TEST_F(MeasurementWindowTest, KeepsAResponseOfBothChannelsAsTwoRuns)
{
    window->ui.channelPopup->setCurrentIndex(int(InputChannel::Both));
    RunShortResponse();
    const QStringList json = KeptFiles().filter(QStringLiteral(".json"));
    ASSERT_EQ(json.size(), 2) << KeptFiles().join(' ').toStdString();
    // The second run's file may carry the suffix -2 or a name of its own, so the two patterns are
    // counted together. No file matches both, since "-response-2.csv" does not contain
    // "-response.csv".
    EXPECT_EQ(KeptFiles().filter(QStringLiteral("-response.csv")).size() +
                  KeptFiles().filter(QStringLiteral("-response-2.csv")).size(),
              2);
    QStringList channels;
    for (const QString& name : json)
        channels << Json(name)[QStringLiteral("channel")].toString();
    // The files' order says nothing about the channels: "-response-2.json" sorts before
    // "-response.json", as '-' comes before '.'.
    channels.sort();
    EXPECT_EQ(channels, QStringList({QStringLiteral("left"), QStringLiteral("right")}));
    ASSERT_EQ(window->ui.plotView->overlays().size(), 1u);
    const auto& [overName, overRows] = window->ui.plotView->overlays()[0];
    EXPECT_EQ(overRows.size(), window->result()->rows.size());
    ASSERT_EQ(window->savedRuns().size(), 2u);
    // The overlay is known by its run's name. The run of that name must be the right channel and
    // the other one the left, in whichever order the list holds them.
    for (const SavedRun& run : window->savedRuns())
        EXPECT_TRUE(run.headline.startsWith(run.name.toStdString() == overName ? QStringLiteral("right, latency ")
                                                                               : QStringLiteral("left, latency ")))
            << run.name.toStdString() << ": " << run.headline.toStdString();
}

TEST_F(MeasurementWindowTest, KeepsAToneWithItsDistortion)
{
    window->ui.testPopup->setCurrentIndex(int(TestKind::Distortion));
    window->ui.toneLengthField->setValue(1);
    RunToTheEnd();
    const QStringList files = KeptFiles();
    // Unlike a response, a tone keeps no CSV file beside its JSON.
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    ASSERT_TRUE(files[0].endsWith(QStringLiteral("-tone.json")));
    const QJsonObject tone = Json(files[0])[QStringLiteral("channels")].toArray().first().toObject();
    EXPECT_NEAR(tone[QStringLiteral("fundamental_hz")].toDouble(), 1000, 0.1);
    EXPECT_NEAR(tone[QStringLiteral("level_dbfs")].toDouble(), -9, 0.05);
    // A 16-bit ideal sine's residual is near -98 dBFS.
    EXPECT_LT(tone[QStringLiteral("thd_n_db")].toDouble(), -80);
    // The minus sign is part of the check: the distortion lies below the tone, so its level in dB
    // is negative.
    EXPECT_TRUE(window->savedRuns()[0].headline.startsWith(QStringLiteral("THD+N -")));
    EXPECT_GE(window->ui.figuresTable->rowCount(), 5);
}

// The loopback adds no noise and no crosstalk: the window says so in words, not as a number.
TEST_F(MeasurementWindowTest, ShowsAPerfectLoopsNoiseAndCrosstalkAsDigitalSilence)
{
    // Silence has a level of minus infinity, which JSON can't hold as a number. The file therefore
    // has null for the figure and a flag that tells why.
    const struct {
        TestKind kind;
        const char* figure; // the JSON's, saved as null
        const char* headline;
        int otherRows; // of the figures table: all but these read "digital silence"
    } cases[] = {{TestKind::Noise, "rms_dbfs_a", "noise digital silence", 0},
                 {TestKind::Crosstalk, "crosstalk_db", "crosstalk digital silence", 1}};
    // Both runs go through the same window and folder, so the files are filtered by the test's
    // name and the headline is looked for among all saved runs.
    for (const auto& c : cases) {
        window->ui.testPopup->setCurrentIndex(int(c.kind));
        window->ui.noiseLengthField->setValue(0.5);
        RunToTheEnd();
        const QStringList files =
            KeptFiles().filter(QStringLiteral("-%1.json").arg(QLatin1String(TestKindName(c.kind))));
        ASSERT_EQ(files.size(), 1) << c.headline;
        const QJsonObject channel = Json(files[0])[QStringLiteral("channels")].toArray().first().toObject();
        EXPECT_TRUE(channel[QLatin1String(c.figure)].isNull()) << c.figure;
        EXPECT_TRUE(channel[QStringLiteral("digital_silence")].toBool()) << c.figure;
        bool listed = false;
        for (const auto& run : window->savedRuns())
            listed = listed || run.headline == QLatin1String(c.headline);
        EXPECT_TRUE(listed) << c.headline;
        const int rows = window->ui.figuresTable->rowCount();
        // Counts the rows whose value column has the words; each comparison adds 0 or 1.
        int silent = 0;
        for (int row = 0; row < rows; ++row)
            silent += window->ui.figuresTable->item(row, 1)->text() == QStringLiteral("digital silence");
        // An empty table would pass the next check for noise, with 0 silent rows of 0.
        EXPECT_GT(rows, 0);
        EXPECT_EQ(silent, rows - c.otherRows) << c.headline;
    }
}

TEST_F(MeasurementWindowTest, DrawsTheReferenceAsASecondCurveAndReadsTheDifference)
{
    RunShortResponse();
    // The reference is taken from the run selected in the list, so the selection has to come
    // first.
    window->ui.runsList->topLevelItem(0)->setSelected(true);
    window->doSetReference();
    MeasurementView& view = *window->ui.plotView;
    ASSERT_TRUE(view.reference());

    RecordingDrawingSink sink;
    view.draw(sink);
    // The current magnitude and the reference's, then THD, HD2 and HD3.
    std::set<std::tuple<float, float, float>> colors;
    // Counts colours, not polylines, so a curve drawn in several pieces counts once. Two curves of
    // the same colour would count as one and fail the test.
    for (const auto& line : sink.polylines)
        colors.insert({line.color.red, line.color.green, line.color.blue});
    EXPECT_EQ(colors.size(), 5u);

    window->show();
    const QPoint middle(view.width() / 2, view.height() / 2);
    QMouseEvent move(QEvent::MouseMove, middle, view.mapToGlobal(middle), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the move before it returns, so the cursor and its readout can be checked
    // without processing events.
    QCoreApplication::sendEvent(&view, &move);
    ASSERT_TRUE(view.cursorHz());
    const QString readout = window->ui.cursorReadout->text();
    // The same loop twice: the same response, no difference.
    EXPECT_TRUE(readout.contains(QStringLiteral("difference 0.00 dB"))) << readout.toStdString();

    // The reference is kept at quit and drawn again on the next start.
    fixture.Restart();
    auto& again = fixture.Open<MeasurementController>("measurement");
    EXPECT_TRUE(again.ui.plotView->reference());
}

TEST_F(MeasurementWindowTest, CancelStopsAtOnceAndKeepsNothing)
{
    // Long enough that the run can't reach its end before it is cancelled below.
    window->ui.sweepLengthField->setValue(10);
    window->doRun();
    // Waits until playback has moved on, so that the cancel meets a run in progress and not one
    // still starting.
    ASSERT_TRUE(RunEventsUntil([this] { return window->ui.progressBar->value() > 0; }, kRunPatienceMilliseconds));
    EXPECT_FALSE(window->ui.timeLeft->text().isEmpty());
    ShowActive();
    QTest::keyClick(window, Qt::Key_Escape);
    // Checked without processing events in between: the key itself has to end the run.
    EXPECT_FALSE(window->running());
    EXPECT_TRUE(window->ui.runButton->isEnabled());
    // Gives a save that was still pending the time to happen, so that an empty folder means
    // something.
    RunEventsFor(500);
    EXPECT_TRUE(KeptFiles().isEmpty());
    // The loop is free again: a new run goes through.
    RunShortResponse();
    EXPECT_EQ(KeptFiles().size(), 2);
}

TEST_F(MeasurementWindowTest, ExportsTheResultsThePictureAndTheImpulseResponse)
{
    RunShortResponse();
    const QString csv = fixture.folder.filePath(QStringLiteral("out.csv"));
    const QString json = fixture.folder.filePath(QStringLiteral("out.json"));
    const QString png = fixture.folder.filePath(QStringLiteral("plot.png"));
    const QString wav = fixture.folder.filePath(QStringLiteral("ir.wav"));
    // The dialogs hand these out in turn, so the order must match the four calls below. The
    // results are exported twice by the same action; only the ending of the chosen name differs,
    // and it decides between CSV and JSON.
    fixture.dialogs.answers = {csv, json, png, wav};
    window->doExportResults();
    window->doExportResults();
    window->doSavePicture();
    window->doSaveImpulseResponse();
    EXPECT_TRUE(fixture.dialogs.errors.isEmpty()) << fixture.dialogs.errors.join(' ').toStdString();

    const auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QStringList kept = KeptFiles();
    EXPECT_EQ(contents(csv), contents(RunsFolder() + '/' + kept[0]));
    EXPECT_EQ(contents(json), contents(RunsFolder() + '/' + kept[1]));
    EXPECT_EQ(QImage(png).size(), window->ui.plotView->size());
    const QByteArray ir = contents(wav);
    // The header takes 58 bytes and the samples follow. Asserted first, as the reads by index
    // below need a file of at least that length.
    ASSERT_GT(ir.size(), 58);
    EXPECT_EQ(ir.left(4), QByteArray("RIFF"));
    // WAVE_FORMAT_IEEE_FLOAT, one channel, 32 bits, and the impulse's samples.
    EXPECT_EQ(ir[20], 3);
    // This and its neighbours are 16-bit little-endian fields; their values are below 128, so the
    // low byte alone can be compared.
    EXPECT_EQ(ir[22], 1);
    EXPECT_EQ(ir[34], 32);
    EXPECT_EQ(std::size_t(ir.size() - 58), window->result()->impulse.size() * 4);
}

TEST_F(MeasurementWindowTest, KeepsEachDevicesCalibrationAndShowsLevelsInVolts)
{
    // Each field gives the volts that stand for 0 dBFS on its side of the loop. They differ, so a
    // level converted with the wrong side's value shows.
    window->ui.outputVoltsField->setValue(2);
    window->ui.inputVoltsField->setValue(1);
    // -9 dBFS at 2 V for 0 dBFS: -2.98 dBV, and 0 dBu is 0.775 V.
    EXPECT_TRUE(window->ui.stimulusLine->text().contains(QStringLiteral("-9 dBFS (-2.98 dBV, -0.76 dBu)")))
        << window->ui.stimulusLine->text().toStdString();

    window->ui.testPopup->setCurrentIndex(int(TestKind::Distortion));
    window->ui.toneLengthField->setValue(1);
    RunToTheEnd();
    ASSERT_GE(window->ui.figuresTable->rowCount(), 2);
    EXPECT_EQ(window->ui.figuresTable->item(1, 0)->text(), QStringLiteral("Level"));
    // The measured level takes the input's 1 V: -9 dBFS is then -9.00 dBV, and 2.22 dB more in
    // dBu. The output's 2 V would have given -2.98 dBV.
    EXPECT_TRUE(window->ui.figuresTable->item(1, 1)->text().contains(QStringLiteral("(-9.00 dBV, -6.78 dBu)")))
        << window->ui.figuresTable->item(1, 1)->text().toStdString();
    // Exported, a value with commas in it stays one field.
    const QString figures = fixture.folder.filePath(QStringLiteral("figures.csv"));
    fixture.dialogs.answers = {figures};
    window->doExportResults();
    QFile exported(figures);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains(QStringLiteral("\nLevel,\"")));

    fixture.Restart();
    auto& again = fixture.Open<MeasurementController>("measurement");
    EXPECT_EQ(again.ui.outputVoltsField->value(), 2);
    EXPECT_EQ(again.ui.inputVoltsField->value(), 1);
}

// The audio test double's input never delivers: the run fails as a stalled device does.
TEST(MeasurementFailureTest, SaysWhyAndKeepsTheRecording)
{
    // A fixture of its own, because this test calls Start and not StartOnLoopback. The data folder
    // is again set before the start.
    AppFixture fixture;
    qputenv("XDG_DATA_HOME", fixture.folder.filePath(QStringLiteral("data")).toUtf8());
    fixture.Start();
    auto& window = fixture.Open<MeasurementController>("measurement");
    window.ui.sweepLengthField->setValue(1);
    window.doRun();
    ASSERT_TRUE(window.running()) << window.ui.statusLine->text().toStdString();
    ASSERT_TRUE(RunEventsUntil([&window] { return !window.running(); }, kRunPatienceMilliseconds));
    const QString status = window.ui.statusLine->text();
    EXPECT_TRUE(status.startsWith(QStringLiteral("The run failed: "))) << status.toStdString();
    const QStringList kept = QDir(fixture.folder.filePath(QStringLiteral("data/sonarith/measurements")))
                                 .entryList(QDir::Files);
    // The recording is the only file: without a result there is no JSON or CSV, and the status
    // line has to name what was kept.
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].endsWith(QStringLiteral("-response-recording.wav")));
    EXPECT_TRUE(status.contains(kept[0])) << status.toStdString();
    EXPECT_FALSE(window.result());
}

TEST(ResponseSmoothingTest, PowerAveragesOverTheFractionOfAnOctave)
{
    // Rows a fifth of an octave apart, alternating 0 dB and (almost) no power.
    std::vector<ResponseRow> rows;
    // The frequency doubles every five rows, so row 30 is at 6400 Hz, far enough from both ends
    // for a full octave around it.
    for (int i = 0; i < 60; ++i)
        rows.push_back({100 * std::exp2(i / 5.0), i % 2 == 0 ? 0.0 : -300.0, 0, {}});
    // An octave around a row holds five rows (±2): three or two of them at full power.
    const std::vector<ResponseRow> smoothed = SmoothedResponse(rows, 1);
    // Around row 30, rows 28, 30 and 32 have full power: 3/5 or -2.22 dB. Around row 31 only 30
    // and 32 do: 2/5 or -3.98 dB. The rows at -300 dB add 1e-30 each, far below the tolerance. A
    // mean of the decibels would give -120 dB at row 30.
    EXPECT_NEAR(smoothed[30].magnitudeDb, 10 * std::log10(3.0 / 5), 1e-9);
    EXPECT_NEAR(smoothed[31].magnitudeDb, 10 * std::log10(2.0 / 5), 1e-9);
    // A fraction of 0 turns smoothing off, so the row keeps its own value.
    EXPECT_EQ(SmoothedResponse(rows, 0)[31].magnitudeDb, -300.0);
}

} // namespace
