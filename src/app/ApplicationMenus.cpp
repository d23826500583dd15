#include "app/ApplicationMenus.h"

#include "app/Application.h"
#include "app/WindowTable.h"

#include "generator/WindowControl.h"
#include "ui/ControlTag.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace {

template <typename Action>
QAction* AddItem(QMenu& menu, const QString& title, const QKeySequence& shortcut, WindowControl* target,
                 Action action)
{
    QAction* item = menu.addAction(title);
    item->setShortcut(shortcut);
    QObject::connect(item, &QAction::triggered, target, action);
    return item;
}

void ValidateItems(const QMenuBar& bar, const WindowControl& window)
{
    for (QAction* item : bar.findChildren<QAction*>())
        if (!item->menu() && !item->isSeparator())
            item->setEnabled(window.validateMenuItem(*item));
}

void ShowAbout(WindowControl& window)
{
    QMessageBox::about(&window, QObject::tr("About Sonarith"),
                       QObject::tr("<h3>Sonarith %1</h3><p>An audio test bench: a thirteen-channel signal "
                                   "generator with a sweep, recording exactly what it plays.</p>")
                           .arg(QCoreApplication::applicationVersion()));
}

} // namespace

void BuildApplicationMenus(Application& shell)
{
    WindowControl& window = shell.windowControl();
    QMenuBar& bar = *window.menuBar();
    WindowControl* target = &window;

    QMenu& file = *bar.addMenu(QObject::tr("&File"));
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
    quit->setMenuRole(QAction::QuitRole);

    QMenu& windows = *bar.addMenu(QObject::tr("&Window"));
    for (const WindowRow& row : WindowTable())
        AddItem(windows, QObject::tr(row.menuTitle), QKeySequence(QObject::tr(row.shortcut)), target,
                [&shell, name = row.name] { shell.showWindow(name); });

    QMenu& help = *bar.addMenu(QObject::tr("&Help"));
    AddItem(help, QObject::tr("Sonarith &Help"), QKeySequence::HelpContents, target, &WindowControl::showHelp);
    AddItem(help, QObject::tr("&About Sonarith"), QKeySequence(), target, [target] { ShowAbout(*target); });

    for (QMenu* menu : {&file, &windows, &help})
        QObject::connect(menu, &QMenu::aboutToShow, target, [&bar, target] { ValidateItems(bar, *target); });
    QObject::connect(target, &WindowControl::recordingStateChanged, target,
                     [&bar, target] { ValidateItems(bar, *target); });
    ValidateItems(bar, window);
}
