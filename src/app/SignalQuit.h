#pragma once

// Makes SIGINT and SIGTERM (Ctrl+C in a terminal, a desktop session logging out) quit the
// application the way its Quit menu item does, from the event loop rather than from inside
// the signal handler, whatever dialog is open: open dialogs are dismissed, and a signal that
// comes before the application's event loop runs quits as soon as it does. Call once, after
// the application object exists.
void QuitOnTerminationSignals();
