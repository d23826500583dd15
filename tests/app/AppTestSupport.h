#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ui/HelpDocument.h"
#include "ui/UserDialogs.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"

class QAction;
class QProcess;
class QWidget;

// File dialogs that answer from a script (an empty answer is a cancel) and message boxes
// that are only recorded, so no test waits on a modal dialog.
class ScriptedDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget*, const FileQuestion& question) override;
    QString openFileName(QWidget*, const FileQuestion& question) override;
    void showError(QWidget*, const QString& title, const QString& text) override;
    void showNotice(QWidget*, const QString& title, const QString& text) override;

    std::deque<QString> answers;
    QStringList messages;            // the file dialogs' messages, in order
    std::vector<FileQuestion> asked; // what each file dialog asked
    QStringList proposedNames;       // the names the save dialogs started with, in order
    QStringList errors;              // "title: text" of every message box, modal or not
    // Runs as each message box is shown: what the user sees behind it while it is open.
    std::function<void()> whileShown;
};

// Stands in for the user's PDF viewer: records what it was handed and answers as told.
class ScriptedOpener final : public DocumentOpener {
public:
    void open(const QString& path, std::function<void(bool opened)> done) override;

    bool opens = true;
    QStringList opened; // every path handed over, in order
};

// A throw-away preferences file, and the application started on it with the audio test
// double: two output devices and one input device, and an output queue the test pumps. No
// dialog and no viewer of the desktop's is ever started.
class AppFixture {
public:
    AppFixture();
    ~AppFixture();

    QString StorePath() const;
    // The store as another process would read it from disk.
    QString StoredText(const QString& key) const;
    bool StoreContains(const QString& key) const;
    // Writes keys into the store before the application starts.
    void Store(const QString& key, const QString& value);

    // On the audio test double, or on the given services (audio() is then not to be used).
    Application& Start();
    Application& Start(std::unique_ptr<AudioServices> audio);
    // On the built-in loopback alone, the real device: what the generator plays comes back as
    // its input, at the pace of a device. There is no audio test double then.
    Application& StartOnLoopback();
    // Quits as the user does and starts the application again on the same store.
    Application& Restart();
    Application& app() { return *app_; }
    FakeAudioServices& audio() { return *audio_; }

    // Hands the output queue's free buffers to the render cycle, as the device would, count
    // times; the rendered buffers' samples, in order.
    std::vector<std::int16_t> PumpOutput(int count);

    // Quits as the Quit menu item does: the termination handlers run.
    void Quit();

    // Opens the window of the shell's table with this name, as its menu item does.
    template <typename Window>
    Window& Open(const char* name)
    {
        app_->showWindow(name);
        return dynamic_cast<Window&>(*app_->window(name));
    }

    // An item of the generator window's menus, or of another window's.
    QAction* MenuItem(const QString& title) const;
    QAction* MenuItemWithTag(int tag) const;
    static QAction* MenuItemIn(const QWidget& window, const QString& title);

    ScriptedDialogs dialogs;
    ScriptedOpener helpViewer;
    QTemporaryDir folder;

private:
    FakeAudioServices* audio_ = nullptr; // owned by the application
    std::unique_ptr<Application> app_;
};

// The samples of count buffers of 5000 frames rendered by a generator of its own, for
// comparison with what the application played.
std::vector<std::int16_t> RenderBuffers(Generator& generator, int count);

QByteArray ReadFile(const QString& path);

// The file is a WAV file as the recorder writes it (two channels, 16 bits, 44100 Hz) whose
// header's lengths are those of the file.
void ExpectValidWav(const QByteArray& file);

// Starts the built application (its path) on the offscreen platform, with the loopback as its
// only device and store as its preferences, its whole log on standard error (--verbose), its
// standard output and error merged; arguments follow those options. The platform may give the
// offscreen platform's options, its screens among them.
void StartApplication(QProcess& program, const QString& path, const QString& store,
                      const QStringList& arguments = {}, const QString& platform = QStringLiteral("offscreen"));
