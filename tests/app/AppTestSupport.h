#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ui/UserDialogs.h"
#include "support/FakeAudioServices.h"
#include "support/LogCapture.h"

class QAction;
class QProcess;

// File dialogs that answer from a script (an empty answer is a cancel) and message boxes
// that are only recorded, so no test waits on a modal dialog.
class ScriptedDialogs final : public UserDialogs {
public:
    QString saveFileName(QWidget*, const QString& message, const QString& filter, const QString& suffix) override;
    QString openFileName(QWidget*, const QString& message) override;
    void showError(QWidget*, const QString& title, const QString& text) override;
    void showNotice(QWidget*, const QString& title, const QString& text) override;

    std::deque<QString> answers;
    QStringList messages; // the dialogs' messages, in order
    QStringList errors;   // "title: text" of every message box, modal or not
};

// A throw-away preferences file, and the application started on it with the audio test
// double: two output devices and one input device, and an output queue the test pumps.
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

    QAction* MenuItem(const QString& title) const;
    QAction* MenuItemWithTag(int tag) const;

    ScriptedDialogs dialogs;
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
// only device and store as its preferences, its standard output and error merged.
void StartApplication(QProcess& program, const QString& path, const QString& store);
