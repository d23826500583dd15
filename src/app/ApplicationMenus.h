#pragma once

class WindowControl;

// The menu bar of the generator window: File (settings files, recording, Quit), Window (the
// generator and the sweep) and Help. Items are validated by the window each time a menu
// opens and whenever a recording starts or ends, so their shortcuts follow the same rule.
void BuildApplicationMenus(WindowControl& window);
