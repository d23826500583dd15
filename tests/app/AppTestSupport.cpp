/*
 * Runs the application in tests with the user, the desktop and, by default, the sound device
 * replaced by doubles. The fixture builds an Application on its own dialogs, help opener and
 * temporary INI file; questions and errors pile up in lists the test reads back, while answers
 * come from a queue filled beforehand. On the fake audio services, output is rendered as the test
 * pumps the queue. Menu lookups and pumping need a started application. The free functions render
 * reference samples, launch the built program as a process and check WAV headers.
 */
#include "AppTestSupport.h"

#include "app/ApplicationMenus.h"
#include "audio/StreamProfile.h"
#include "audio/SystemAudioServices.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "generator/WindowControl.h"
#include "recorder/WavHeader.h"
#include "support/StreamBuffers.h"
#include "ui/ControlTag.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

QString ScriptedDialogs::saveFileName(QWidget*, const FileQuestion& question)
{
    messages << question.message;
    asked.push_back(question);
    proposedNames << question.proposedName;
    // The question is recorded before this check, so a test can also inspect a dialog that it
    // cancelled.
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(QWidget*, const FileQuestion& question)
{
    // Both kinds of file dialog draw on one answer queue and one set of records, so a test scripts
    // its answers in the order the dialogs appear.
    return saveFileName(nullptr, question);
}

void ScriptedDialogs::showError(QWidget*, const QString& title, const QString& text)
{
    errors << title + QStringLiteral(": ") + text;
    // Called after the text is recorded, so the callback already finds this message last in
    // errors.
    if (whileShown)
        whileShown();
}

void ScriptedDialogs::showNotice(QWidget* parent, const QString& title, const QString& text)
{
    showError(parent, title, text);
}

void ScriptedOpener::open(const QString& path, std::function<void(bool opened)> done)
{
    opened << path;
    // The answer arrives before open returns; a caller must be ready for its callback to run
    // inside the call.
    done(opens);
}

AppFixture::AppFixture() = default;

AppFixture::~AppFixture()
{
    // Destroyed here and not with the members, so that the event pass below runs after the
    // application is gone but while the dialogs, opener and folder still exist.
    app_.reset();
    // Handlers a test connected to aboutToQuit must not outlive it.
    QCoreApplication::processEvents();
}

QString AppFixture::StorePath() const
{
    return folder.filePath(QStringLiteral("sonarith.conf"));
}

QString AppFixture::StoredText(const QString& key) const
{
    // A missing key and a stored empty value both read as an empty string; StoreContains tells
    // them apart.
    return QSettings(StorePath(), QSettings::IniFormat).value(key).toString();
}

bool AppFixture::StoreContains(const QString& key) const
{
    return QSettings(StorePath(), QSettings::IniFormat).contains(key);
}

void AppFixture::Store(const QString& key, const QString& value)
{
    // The destructor of this local object writes the change out, so the file holds the value once
    // Store returns.
    QSettings settings(StorePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

Application& AppFixture::Start()
{
    auto audio = std::make_unique<FakeAudioServices>();
    const auto device = [](AudioDeviceID id, const char* name, const char* uid, bool input) {
        FakeDevice entry;
        entry.id = id;
        entry.name = name;
        entry.uid = uid;
        (input ? entry.inputBuffers : entry.outputBuffers) = {2};
        entry.hasInputVolume = input;
        return entry;
    };
    audio->devices = {device(1, "Speakers", "speakers", false), device(2, "Microphone", "microphone", true),
                      device(3, "Headphones", "headphones", false)};
    // Kept before ownership moves on, because the local pointer is null afterwards. It stays
    // usable only as long as the application keeps these services.
    audio_ = audio.get();
    return Start(std::move(audio));
}

Application& AppFixture::Start(std::unique_ptr<AudioServices> audio)
{
    app_ = std::make_unique<Application>(ApplicationOptions{StorePath(), &helpViewer}, dialogs, std::move(audio));
    return *app_;
}

Application& AppFixture::StartOnLoopback()
{
    audio_ = nullptr;
    return Start(std::make_unique<SystemAudioServices>(AudioMode::Loopback));
}

Application& AppFixture::Restart()
{
    // A null audio_ stands for the loopback. It is read first because the start functions set it
    // anew.
    const bool loopback = audio_ == nullptr;
    Quit();
    // Start would construct the new application before its assignment released the old one, so the
    // old one is dropped first and two never share the store.
    app_.reset();
    QCoreApplication::processEvents();
    return loopback ? StartOnLoopback() : Start();
}

std::vector<std::int16_t> AppFixture::PumpOutput(int count)
{
    std::vector<std::int16_t> played;
    FakeQueue* queue = audio_->LastQueue();
    for (int i = 0; i < count; ++i) {
        // Stops early when no buffer is waiting, so the result can hold fewer than count buffers.
        if (!queue || queue->enqueued.empty())
            break;
        // The pointer is taken before pumping, which may change the queue's front; the samples are
        // read afterwards, once the buffer has been rendered. A buffer of 20000 bytes gives 10000
        // samples, or 5000 stereo frames.
        AudioQueueBuffer* buffer = queue->enqueued.front();
        queue->Pump();
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer->audioData);
        played.insert(played.end(), samples, samples + buffer->audioDataByteSize / sizeof(std::int16_t));
    }
    return played;
}

void AppFixture::Quit()
{
    // Queued ahead of exec, which blocks: a quit called before the loop runs would have no effect.
    // The timer fires inside the loop, which then emits aboutToQuit and returns.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

QAction* AppFixture::MenuItem(const QString& title) const
{
    return MenuItemIn(app_->windowControl(), title);
}

QAction* AppFixture::MenuItemWithTag(int tag) const
{
    for (QAction* item : app_->menus().Items())
        if (Tag(*item) == tag)
            return item;
    return nullptr;
}

QAction* AppFixture::MenuItemIn(const QWidget& window, const QString& title)
{
    const QMenuBar* bar = window.findChild<QMenuBar*>();
    if (!bar)
        return nullptr;
    // Searches one level deep, so items of nested submenus are not found. The title must match the
    // whole text, including the ampersand of its shortcut and any ellipsis.
    for (QAction* menu : bar->actions())
        for (QAction* item : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
            if (item->text() == title)
                return item;
    return nullptr;
}

std::vector<std::int16_t> RenderBuffers(Generator& generator, int count)
{
    const StreamRecord record = MakeStreamRecord(kOutputFramesPerBuffer);
    // One block of memory serves every pass, so each rendering is copied out before the next
    // overwrites it.
    std::vector<std::int16_t> samples(kOutputFramesPerBuffer * 2);
    std::vector<std::int16_t> rendered;
    CountingQueue queue;
    for (int i = 0; i < count; ++i) {
        AudioQueueBuffer buffer;
        buffer.audioData = reinterpret_cast<std::byte*>(samples.data());
        buffer.audioDataBytesCapacity = std::uint32_t(samples.size() * sizeof(std::int16_t));
        RenderOutputBuffer(&generator, record, queue, buffer);
        rendered.insert(rendered.end(), samples.begin(), samples.end());
    }
    return rendered;
}

void StartApplication(QProcess& program, const QString& path, const QString& store, const QStringList& arguments,
                      const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("SONARITH_AUDIO"), QStringLiteral("loopback"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Returns without waiting for the process to come up; the caller waits. The environment and
    // channel mode are set above because they apply only to a later start.
    program.start(path, QStringList{QStringLiteral("--preferences"), store, QStringLiteral("--verbose")} + arguments);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which ExpectValidWav then rejects by its size.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

std::uint32_t Field32(const QByteArray& file, int offset)
{
    return qFromLittleEndian<std::uint32_t>(file.constData() + offset);
}

} // namespace

void ExpectValidWav(const QByteArray& file)
{
    const int headerBytes = int(kWavHeaderBytes);
    // A failed ASSERT leaves this function, which keeps the field reads below inside the array;
    // the calling test itself carries on.
    ASSERT_GE(file.size(), headerBytes);
    EXPECT_EQ(file.left(4), QByteArray("RIFF"));
    // The RIFF length leaves out its own eight leading bytes. With a 44-byte header and 4000 bytes
    // of samples, the file has 4044 bytes, this field 4036 and the data length 4000.
    EXPECT_EQ(Field32(file, 4), std::uint32_t(file.size() - 8));
    EXPECT_EQ(file.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(Field32(file, 16), 16u);
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(file.constData() + 20), 1);
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(file.constData() + 22), 2);
    EXPECT_EQ(Field32(file, 24), 44100u);
    // Bytes per second: 44100 frames of 4 bytes, each frame being two 16-bit samples.
    EXPECT_EQ(Field32(file, 28), 176400u);
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(file.constData() + 32), 4);
    EXPECT_EQ(qFromLittleEndian<std::uint16_t>(file.constData() + 34), 16);
    EXPECT_EQ(file.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(Field32(file, 40), std::uint32_t(file.size() - headerBytes));
}
