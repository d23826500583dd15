/*
 * Shows the application's help: the help document goes to the desktop's viewer through xdg-open,
 * and a Markdown manual in a window of its own stands in when that document is not found or the
 * viewer reports failure. The opener answers through the callback show() gives it, which uses the
 * HelpDocument, so that object must still exist then; destroying the DesktopOpener drops answers
 * still due.
 */
#include "ui/HelpDocument.h"

#include "base/Log.h"
#include "ui/UserDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Wide enough for the screenshots the manual shows at their own size.
constexpr QSize kManualWindowSize(1000, 900);

} // namespace

QStringList HelpFolders()
{
    // The installed folder comes first, so its copy of a file wins over the build tree's. With a
    // data directory of "share", a program in /usr/bin looks in /usr/share/sonarith.
    const QString installed = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                                  .filePath(QStringLiteral("../" SONARITH_INSTALL_DATADIR "/sonarith")));
    return {installed, QStringLiteral(SONARITH_BUILD_HELP_DIR)};
}

DesktopOpener::~DesktopOpener()
{
    // A viewer still open when the application ends must not report to what is gone.
    for (QProcess* process : findChildren<QProcess*>())
        process->disconnect();
}

void DesktopOpener::open(const QString& path, std::function<void(bool opened)> done)
{
    auto* process = new QProcess(this);
    // Disconnecting first lets done run at most once; the process is deleted later because this
    // runs inside one of its own signals.
    const auto finish = [process, done = std::move(done)](bool opened) {
        process->disconnect();
        process->deleteLater();
        done(opened);
    };
    connect(process, &QProcess::errorOccurred, this, [process, finish](QProcess::ProcessError error) {
        // Other errors, such as a crash, are left to finished, which does not follow a failed
        // start.
        if (error == QProcess::FailedToStart) {
            sonarith::LogWarning("help: cannot start xdg-open: %s", qUtf8Printable(process->errorString()));
            finish(false);
        }
    });
    connect(process, &QProcess::finished, this, [finish](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            sonarith::LogWarning("help: xdg-open failed (exit status %d)", exitCode);
        finish(status == QProcess::NormalExit && exitCode == 0);
    });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // The path is an argument of its own, with no shell between, so blanks in it need no quoting.
    process->start(QStringLiteral("xdg-open"), {path});
}

HelpDocument::HelpDocument(QStringList folders, DocumentOpener& opener, UserDialogs& dialogs)
    : folders_(std::move(folders)), opener_(opener), dialogs_(dialogs)
{
}

HelpDocument::~HelpDocument()
{
    delete manualWindow_;
}

QString HelpDocument::Find(const char* name) const
{
    for (const QString& folder : folders_) {
        const QFileInfo candidate(QDir(folder).filePath(QLatin1String(name)));
        if (candidate.isFile())
            return candidate.canonicalFilePath();
    }
    return {};
}

void HelpDocument::show(QWidget* parent)
{
    const QString document = Find(kHelpDocumentName);
    if (document.isEmpty()) {
        ShowManual(parent);
        return;
    }
    sonarith::Log("help: %s", qUtf8Printable(document));
    // The window the user asked from may be gone when the viewer's answer comes; the help
    // window then stands alone.
    opener_.open(document, [this](bool opened) {
        if (!opened)
            ShowManual(nullptr);
    });
}

void HelpDocument::ShowManual(QWidget* parent)
{
    const QString manual = Find(kHelpManualName);
    if (manual.isEmpty()) {
        const QString expected = QDir(folders_.value(0)).filePath(QLatin1String(kHelpDocumentName));
        sonarith::Log("help: the manual is missing (%s)", qUtf8Printable(expected));
        dialogs_.showError(parent, QCoreApplication::translate("HelpDocument", "Manual Not Found"),
                           QCoreApplication::translate("HelpDocument",
                                                       "Sonarith's manual should be at “%1”, installed with the "
                                                       "application, but it is not there.")
                               .arg(QDir::toNativeSeparators(expected)));
        return;
    }
    if (!manualWindow_) {
        // Made without a parent, so it does not go away with the window help was asked from; the
        // destructor deletes it. Later calls reuse it.
        manualWindow_ = new QMainWindow;
        manualWindow_->setWindowTitle(QCoreApplication::translate("HelpDocument", "Sonarith Help"));
        auto* browser = new QTextBrowser(manualWindow_);
        browser->setOpenExternalLinks(true);
        manualWindow_->setCentralWidget(browser);
        manualWindow_->resize(kManualWindowSize);
        if (windowMade)
            windowMade(*manualWindow_);
    }
    // The cast relies on the central widget set above, so windowMade must not replace it.
    auto* browser = static_cast<QTextBrowser*>(manualWindow_->centralWidget());
    // Read again each time: the pictures are found beside the manual, relative to it.
    browser->setSource(QUrl::fromLocalFile(manual), QTextDocument::MarkdownResource);
    sonarith::Log("help: showing %s", qUtf8Printable(manual));
    manualWindow_->show();
    // A window already visible may lie behind others, where show() alone would leave it.
    manualWindow_->raise();
    manualWindow_->activateWindow();
}
