#pragma once

class Application;

// The menu bar of the main window: File and Help act on the generator window, the Window
// menu opens the windows of the shell's table.
void BuildApplicationMenus(Application& shell);
