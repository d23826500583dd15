/*
 * Builds the application's parts and keeps its windows in slots numbered like the rows of the
 * window table. The constructor fills the first slot with the main window; showWindow fills
 * another the first time its name is asked for, and nothing here empties a slot again. Quitting
 * goes through two hooks: an event filter stores the names of the visible windows when the Quit
 * event arrives, and aboutToQuit then has the made windows save their state. The next start reads
 * those names back through windowsOpenAtLastQuit.
 */
#include "app/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include "app/ApplicationMenus.h"
#include "app/StartupPreferences.h"
#include "app/WindowTable.h"
#include "audio/AudioServices.h"
#include "base/Log.h"
#include "generator/Generator.h"
#include "generator/WindowControl.h"
#include "recorder/RecordRing.h"
#include "recorder/Recorder.h"
#include "ui/HelpDocument.h"

#include <QMainWindow>

#include <functional>

namespace {

// The row must be an element of the table itself, as FindWindowRow returns it, since the index is
// its distance from the first element: "sweep", the second row, gives 1. A copy of a row would
// give a meaningless index.
std::size_t RowIndex(const WindowRow& row)
{
    return std::size_t(&row - WindowTable().data());
}

void BringToFront(QWidget& window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

// The windows open at quit, opened again at the next start.
constexpr const char* kOpenWindowsKey = "openWindows";

// Calls its function when the application is asked to quit, before Qt closes the windows.
class QuitWatch final : public QObject {
public:
    QuitWatch(QObject& parent, std::function<void()> quitting) : QObject(&parent), quitting_(std::move(quitting)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            quitting_();
        // False lets the event travel on to Qt, so the quit still takes place.
        return false;
    }

private:
    const std::function<void()> quitting_;
};

} // namespace

Application::Application(const ApplicationOptions& options, UserDialogs& dialogs,
                         std::unique_ptr<AudioServices> audio)
    : preferences_(options.preferencesPath),
      audio_(std::move(audio)),
      services_{preferences_, dialogs, *audio_, runLoop_},
      generator_(std::make_unique<Generator>()),
      recordRing_(std::make_unique<RecordRing>()),
      recorder_(std::make_unique<Recorder>(*recordRing_, runLoop_)),
      desktopOpener_(options.helpOpener ? nullptr : std::make_unique<DesktopOpener>()),
      help_(std::make_unique<HelpDocument>(HelpFolders(),
                                           options.helpOpener ? *options.helpOpener : *desktopOpener_, dialogs)),
      windows_(WindowTable().size())
{
    generator_->recordRing.store(recordRing_.get());
    // The main window's row has no create function, so its slot has to be filled here:
    // showWindow("generator") then finds a window to bring forward and never calls the null
    // pointer.
    auto main = std::make_unique<WindowControl>(GeneratorWindowServices{services_, *generator_, *recorder_, *help_, playing_});
    windowControl_ = main.get();
    windows_.front() = std::move(main);
    menus_ = std::make_unique<ApplicationMenus>(*this);
    menus_->AttachTo(*windowControl_);
    help_->windowMade = [this](QMainWindow& window) { menus_->AttachTo(window); };
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, windowControl_,
                     [this] { applicationWillTerminate(); });
    qApp->installEventFilter(new QuitWatch(*windowControl_, [this] { RememberOpenWindows(); }));
    // The result says whether this is a first run, which decides if the default settings are
    // written before the window wakes.
    const bool firstRun = windowControl_->LoadChannels();
    CompleteStartupPreferences(dialogs, preferences_, *windowControl_, firstRun);
    windowControl_->awakeFromNib();
}

// Defined here because the header only declares the types its unique_ptr members hold, and
// deleting them needs the full definitions.
Application::~Application() = default;

bool Application::showWindow(std::string_view name)
{
    const WindowRow* row = FindWindowRow(name);
    if (!row)
        return false;
    std::unique_ptr<ShellWindow>& slot = windows_[RowIndex(*row)];
    if (slot) {
        BringToFront(slot->window());
        return true;
    }
    slot = row->create(ShellParts{services_, *generator_, *recorder_, playing_});
    menus_->AttachTo(slot->window());
    slot->window().show();
    sonarith::Log("%s: %s(%p)", row->name, row->controllerClass, static_cast<void*>(slot.get()));
    return true;
}

ShellWindow* Application::window(std::string_view name) const
{
    const WindowRow* row = FindWindowRow(name);
    return row ? windows_[RowIndex(*row)].get() : nullptr;
}

std::vector<std::string> Application::windowsOpenAtLastQuit() const
{
    std::vector<std::string> names;
    for (const QString& name : preferences_.stringForKey(QLatin1String(kOpenWindowsKey)).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (FindWindowRow(name.toStdString()))
            names.push_back(name.toStdString());
    return names;
}

void Application::RememberOpenWindows()
{
    QStringList open;
    // Starts at 1 to pass over the main window, which each start makes anyway. A window that was
    // opened and then closed still has its slot, hence the visibility test.
    for (std::size_t row = 1; row < windows_.size(); ++row)
        if (windows_[row] && windows_[row]->window().isVisible())
            open.push_back(QLatin1String(WindowTable()[row].name));
    preferences_.setString(QLatin1String(kOpenWindowsKey), open.join(QLatin1Char(',')));
}

void Application::applicationWillTerminate()
{
    // Each window writes its keys and asks for the store to be written: once for them all.
    const PreferencesWriteBatch batch(preferences_);
    for (const std::unique_ptr<ShellWindow>& window : windows_)
        if (window)
            window->applicationWillTerminate();
}
