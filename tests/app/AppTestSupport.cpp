#include "AppTestSupport.h"

#include "audio/SystemAudioServices.h"
#include "ui/ControlTag.h"
#include "audio/StreamProfile.h"
#include "generator/Generator.h"
#include "generator/RenderCycle.h"
#include "generator/WindowControl.h"
#include "support/StreamBuffers.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>

QString ScriptedDialogs::saveFileName(QWidget*, const QString& message, const QString&, const QString&)
{
    messages << message;
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(QWidget*, const QString& message)
{
    return saveFileName(nullptr, message, {}, {});
}

void ScriptedDialogs::showError(QWidget*, const QString& title, const QString& text)
{
    errors << title + QStringLiteral(": ") + text;
}

AppFixture::AppFixture() = default;

AppFixture::~AppFixture()
{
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
    return QSettings(StorePath(), QSettings::IniFormat).value(key).toString();
}

bool AppFixture::StoreContains(const QString& key) const
{
    return QSettings(StorePath(), QSettings::IniFormat).contains(key);
}

void AppFixture::Store(const QString& key, const QString& value)
{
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
        return entry;
    };
    audio->devices = {device(1, "Speakers", "speakers", false), device(2, "Microphone", "microphone", true),
                      device(3, "Headphones", "headphones", false)};
    audio_ = audio.get();
    app_ = std::make_unique<Application>(ApplicationOptions{StorePath()}, dialogs, std::move(audio));
    return *app_;
}

Application& AppFixture::StartOnLoopback()
{
    audio_ = nullptr;
    app_ = std::make_unique<Application>(ApplicationOptions{StorePath()}, dialogs,
                                         std::make_unique<SystemAudioServices>(AudioMode::Loopback));
    return *app_;
}

Application& AppFixture::Restart()
{
    const bool loopback = audio_ == nullptr;
    Quit();
    app_.reset();
    QCoreApplication::processEvents();
    return loopback ? StartOnLoopback() : Start();
}

std::vector<std::int16_t> AppFixture::PumpOutput(int count)
{
    std::vector<std::int16_t> played;
    FakeQueue* queue = audio_->LastQueue();
    for (int i = 0; i < count; ++i) {
        if (!queue || queue->enqueued.empty())
            break;
        AudioQueueBuffer* buffer = queue->enqueued.front();
        queue->Pump();
        const auto* samples = reinterpret_cast<const std::int16_t*>(buffer->audioData);
        played.insert(played.end(), samples, samples + buffer->audioDataByteSize / sizeof(std::int16_t));
    }
    return played;
}

void AppFixture::Quit()
{
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
}

QAction* AppFixture::MenuItem(const QString& title) const
{
    for (QAction* item : app_->windowControl().menuBar()->findChildren<QAction*>())
        if (item->text() == title)
            return item;
    return nullptr;
}

QAction* AppFixture::MenuItemWithTag(int tag) const
{
    for (QAction* item : app_->windowControl().menuBar()->findChildren<QAction*>())
        if (Tag(*item) == tag)
            return item;
    return nullptr;
}

std::vector<std::int16_t> RenderBuffers(Generator& generator, int count)
{
    const StreamRecord record = MakeStreamRecord(kOutputFramesPerBuffer);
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

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
