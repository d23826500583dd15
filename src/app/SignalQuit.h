#pragma once

// Makes SIGINT and SIGTERM (Ctrl+C in a terminal, a desktop session logging out) quit the
// application the way its Quit menu item does, from the event loop rather than from inside
// the signal handler. Call once, after the application object exists.
void QuitOnTerminationSignals();
