/*
 * Builds one set of menus and shares it among the windows. The same QMenu objects go into each
 * menu bar, so an item enabled or disabled once changes everywhere. Their actions are connected
 * with the main window as context, whichever window the user picks them from. That window also
 * decides which items are enabled: it is asked once at the end of construction, whenever a menu is
 * about to open and when the recording state changes.
 */
#include "app/ApplicationMenus.h"

#include "app/Application.h"
#include "app/WindowTable.h"
#include "base/Log.h"
#include "generator/WindowControl.h"
#include "ui/ControlTag.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

// Action may be a member function of the window or a lambda. Either way target is the connection's
// context, so the connection ends with that window. The menu owns the new item; it is returned for
// callers that add a tag or a role.
template <typename Action>
QAction* AddItem(QMenu& menu, const QString& title, const QKeySequence& shortcut, WindowControl* target,
                 Action action)
{
    QAction* item = menu.addAction(title);
    item->setShortcut(shortcut);
    QObject::connect(item, &QAction::triggered, target, action);
    return item;
}

void ShowAbout(WindowControl& window)
{
    QMessageBox::about(&window, QObject::tr("About Sonarith"),
                       QObject::tr("<h3>Sonarith %1</h3><p>An audio test bench: a thirteen-channel signal "
                                   "generator with a sweep, recording exactly what it plays.</p>")
                           .arg(QCoreApplication::applicationVersion()));
}

} // namespace

ApplicationMenus::ApplicationMenus(Application& shell) : target_(shell.windowControl())
{
    WindowControl* target = &target_;
    // The menus have no parent widget and belong to menus_. The returned reference is to the heap
    // object, so it survives the vector growing as later menus are added.
    const auto addMenu = [this](const QString& title) -> QMenu& {
        return *menus_.emplace_back(std::make_unique<QMenu>(title));
    };

    QMenu& file = addMenu(QObject::tr("&File"));
    AddItem(file, QObject::tr("&Open Settings…"), QKeySequence::Open, target, &WindowControl::menuOpenSettings);
    AddItem(file, QObject::tr("&Save Settings…"), QKeySequence::Save, target, &WindowControl::menuSaveSettings);
    file.addSeparator();
    SetTag(*AddItem(file, QObject::tr("Start &Recording…"), QKeySequence(QObject::tr("Ctrl+R")), target,
                    &WindowControl::doRecordingFileMenu),
           kStartRecordingTag);
    SetTag(*AddItem(file, QObject::tr("S&top Recording"), QKeySequence(QObject::tr("Ctrl+Shift+R")), target,
                    &WindowControl::doStopRecordingFileMenu),
           kStopRecordingTag);
    file.addSeparator();
    QAction* quit = AddItem(file, QObject::tr("&Quit"), QKeySequence::Quit, target, [] { QCoreApplication::quit(); });
    // An explicit role spares Qt from guessing by the title; on macOS it moves the item to the
    // application menu.
    quit->setMenuRole(QAction::QuitRole);

    QMenu& sound = addMenu(QObject::tr("&Sound"));
    // This action belongs to the window and is only listed here, so its state is shared with any
    // other place that shows it. Items() returns it too, so Validate sets its enabled state like
    // the rest.
    sound.addAction(target_.muteAction);
    AddItem(sound, QObject::tr("S&ync Phases"), QKeySequence(), target, &WindowControl::syncPhases);

    QMenu& windows = addMenu(QObject::tr("&Window"));
    // The lambda copies the row's name and refers to the shell, which owns these menus.
    for (const WindowRow& row : WindowTable())
        AddItem(windows, QObject::tr(row.menuTitle), QKeySequence(QObject::tr(row.shortcut)), target,
                [&shell, name = row.name] { shell.showWindow(name); });

    QMenu& help = addMenu(QObject::tr("&Help"));
    AddItem(help, QObject::tr("Sonarith &Help"), QKeySequence::HelpContents, target, &WindowControl::showHelp);
    AddItem(help, QObject::tr("&About Sonarith"), QKeySequence(), target, [target] { ShowAbout(*target); });

    for (const std::unique_ptr<QMenu>& menu : menus_)
        QObject::connect(menu.get(), &QMenu::aboutToShow, target, [this] { Validate(); });
    // A disabled action ignores its shortcut, and a shortcut opens no menu. Without this
    // connection, the recording keys would follow the state from the last time a menu was opened.
    QObject::connect(target, &WindowControl::recordingStateChanged, target, [this] { Validate(); });
    Validate();
}

ApplicationMenus::~ApplicationMenus() = default;

// A main window supplies its own bar, and another window with a layout gets a new one placed above
// its contents. A window with neither takes the bare actions.
void ApplicationMenus::AttachTo(QWidget& window)
{
    QMenuBar* bar = nullptr;
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        bar = main->menuBar();
    } else if (QLayout* layout = window.layout()) {
        bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
    } else {
        // Its shortcuts still work there.
        sonarith::Log("%s has no layout to put the menu bar in", qUtf8Printable(window.objectName()));
        window.addActions(Items());
        return;
    }
    // addMenu does not take ownership, which lets one menu sit in several bars.
    for (const std::unique_ptr<QMenu>& menu : menus_)
        bar->addMenu(menu.get());
}

// Lists the direct entries of each menu in menu order, without separators; it does not descend
// into submenus.
QList<QAction*> ApplicationMenus::Items() const
{
    QList<QAction*> items;
    for (const std::unique_ptr<QMenu>& menu : menus_)
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                items << item;
    return items;
}

void ApplicationMenus::Validate()
{
    for (QAction* item : Items())
        item->setEnabled(target_.validateMenuItem(*item));
}
