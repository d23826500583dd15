#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QMainWindow;
class QWidget;
class UserDialogs;

// The help document's file name, as it is installed under share/sonarith.
inline constexpr const char* kHelpDocumentName = "Sonarith Docs.pdf";
// The manual's source the document is rendered from, installed beside it with its pictures.
inline constexpr const char* kHelpManualName = "manual.md";

// Where the help files are looked for, in order: share/sonarith beside the installed
// application's bin folder, then the build tree's.
QStringList HelpFolders();

// Hands a document to the user's viewer and says, once and on the main thread, whether one
// took it.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    virtual void open(const QString& path, std::function<void(bool opened)> done) = 0;
};

// The desktop's way, xdg-open. The document counts as taken unless xdg-open cannot be started
// or reports a failure (no application for PDF files, say), which the desktop would otherwise
// only print on standard error.
class DesktopOpener final : public QObject, public DocumentOpener {
public:
    ~DesktopOpener() override;
    void open(const QString& path, std::function<void(bool opened)> done) override;
};

// Help ▸ Sonarith Help. The PDF manual goes to the user's viewer; when no viewer takes it, or
// the PDF is missing, the same manual is shown from its source in a window of the application;
// when that is missing too, the user is told where the manual should be.
class HelpDocument {
public:
    HelpDocument(QStringList folders, DocumentOpener& opener, UserDialogs& dialogs);
    ~HelpDocument();
    HelpDocument(const HelpDocument&) = delete;
    HelpDocument& operator=(const HelpDocument&) = delete;

    // parent: the window the user asked from, for a message.
    void show(QWidget* parent);

    // The application's own help window once it was needed, else none.
    QMainWindow* manualWindow() const { return manualWindow_; }

    // Called with the help window when it is made (the shell gives it the menus).
    std::function<void(QMainWindow&)> windowMade;

private:
    QString Find(const char* name) const;
    void ShowManual(QWidget* parent);

    const QStringList folders_;
    DocumentOpener& opener_;
    UserDialogs& dialogs_;
    QMainWindow* manualWindow_ = nullptr;
};
