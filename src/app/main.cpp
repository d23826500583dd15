// The desktop application: the generator window and its menus on the Qt event loop.

#include "app/Application.h"
#include "app/QtLogSink.h"
#include "app/SignalQuit.h"
#include "app/UserDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

int main(int argc, char** argv)
{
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
        QStringLiteral("preferences"), QStringLiteral("Keep the preferences in <file> instead of %1.")
                                           .arg(Preferences::DefaultPath()),
        QStringLiteral("file"));
    parser.addOption(preferencesOption);
    parser.process(application);

    ApplicationOptions options;
    options.preferencesPath =
        parser.isSet(preferencesOption) ? parser.value(preferencesOption) : Preferences::DefaultPath();

    NativeDialogs dialogs;
    Application shell(options, dialogs);
    QuitOnTerminationSignals();
    return application.exec();
}
