// The desktop application: its windows and menus on the Qt event loop.

#include "app/Application.h"
#include "base/LogFile.h"
#include "ui/QtLogSink.h"
#include "app/SignalQuit.h"
#include "app/WindowTable.h"
#include "ui/UserDialogs.h"
#include "audio/ChooseAudioServices.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>
#include <string_view>

namespace {

// --help and --version only print: they should work without a display, over ssh too.
bool OnlyPrints(int argc, char** argv)
{
    // Starts at 1 to pass over the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h" || argument == "--version" || argument == "-v")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the QApplication is constructed, because that is when Qt picks its
    // platform plugin; set later, it would have no effect and --help would fail without a display.
    if (OnlyPrints(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonarith"));
    QApplication::setApplicationVersion(QStringLiteral(SONARITH_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("sonarith"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("sonarith")));
    InstallQtLogSink();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Sonarith, an audio test bench"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption preferencesOption(
        QStringLiteral("preferences"),
        QStringLiteral("Keep the preferences in <file> instead of %1.").arg(Preferences::DefaultPath()),
        QStringLiteral("file"));
    const QCommandLineOption audioOption(
        QStringLiteral("audio"),
        QStringLiteral("The sound devices: auto (the sound server's and the built-in loopback, the default), "
                       "server, or loopback. Also set by %1.")
            .arg(QLatin1String(kAudioEnvironmentVariable)),
        QStringLiteral("mode"));
    const QCommandLineOption showOption(
        QStringLiteral("show"),
        QStringLiteral("Open these windows at start, as their Window menu items do: %1.")
            .arg(QString::fromStdString(WindowNames())),
        QStringLiteral("window[,window…]"));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("Write the whole diagnostic log on standard error too, not only its warnings. The log is "
                       "kept in %1.")
            .arg(QString::fromStdString(sonarith::DefaultLogFilePath())));
    parser.addOption(preferencesOption);
    parser.addOption(audioOption);
    parser.addOption(showOption);
    parser.addOption(verboseOption);
    // Prints and ends the process itself for --help, --version or an option it does not know, so
    // the log file below is not started in those cases.
    parser.process(application);
    sonarith::StartLogFile(sonarith::DefaultLogFilePath(), parser.isSet(verboseOption));

    // Repeated options and comma lists come to the same thing: "--show sweep,scope --show
    // waterfall" joins to "sweep,scope,waterfall" and splits into three names. Empty parts are
    // dropped.
    const QStringList shown = parser.values(showOption).join(QLatin1Char(',')).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& name : shown) {
        // All names are checked before the audio services or a window is made, so one wrong name
        // ends the program with status 2 and nothing half started.
        if (!FindWindowRow(name.toStdString())) {
            std::fprintf(stderr, "sonarith: there is no window \"%s\"; the windows are: %s\n", qUtf8Printable(name),
                         WindowNames().c_str());
            return 2;
        }
    }

    std::vector<std::string> audioArguments;
    // Without the option the list stays empty and the choice is left to ChooseAudioServices.
    if (parser.isSet(audioOption))
        audioArguments.push_back(std::string(kAudioOption) + parser.value(audioOption).toStdString());
    std::string error;
    std::unique_ptr<AudioServices> audio = ChooseAudioServices(audioArguments, error);
    // No services means the choice failed, and error holds the text to print.
    if (!audio) {
        std::fprintf(stderr, "sonarith: %s\n", error.c_str());
        return 2;
    }

    ApplicationOptions options;
    options.preferencesPath =
        parser.isSet(preferencesOption) ? parser.value(preferencesOption) : Preferences::DefaultPath();

    // Watched from here on: a signal during start-up quits as soon as the event loop runs.
    QuitOnTerminationSignals();
    // Declared before the shell, which is given a reference to it: locals are destroyed in reverse
    // order, so the shell goes first, then the dialogs, and the QApplication last.
    NativeDialogs dialogs;
    Application shell(options, dialogs, std::move(audio));
    // --show names the windows to open; without it, those open at the last quit open again.
    if (parser.isSet(showOption)) {
        // A name given twice does no harm, as the second call only brings the window to the front.
        // A --show whose value holds no names opens nothing more, and the windows of the last quit
        // stay closed too.
        for (const QString& name : shown)
            shell.showWindow(name.toStdString());
    } else {
        for (const std::string& name : shell.windowsOpenAtLastQuit())
            shell.showWindow(name);
    }
    // The windows save their state inside this call, when aboutToQuit is emitted; the shell is
    // destroyed only after it returns.
    return application.exec();
}
