#pragma once

#include <QList>

#include <memory>
#include <vector>

class Application;
class QAction;
class QMenu;
class QWidget;
class WindowControl;

// The application's menus, built once from the shell's table of windows and shown in the menu
// bar of every window. An item is one action wherever it shows, so its shortcut works from
// whichever window is in front and its enabled state, the generator window's validation, is
// the same in each. File, Sound and Help act on the generator window; Window opens the
// windows of the table.
class ApplicationMenus {
public:
    explicit ApplicationMenus(Application& shell);
    ~ApplicationMenus();
    ApplicationMenus(const ApplicationMenus&) = delete;
    ApplicationMenus& operator=(const ApplicationMenus&) = delete;

    // Gives the window the menus: in its own menu bar when it is a QMainWindow, else in a menu
    // bar at the top of its layout.
    void AttachTo(QWidget& window);

    // Every item, menu by menu.
    QList<QAction*> Items() const;

private:
    void Validate();

    WindowControl& target_;
    std::vector<std::unique_ptr<QMenu>> menus_;
};
