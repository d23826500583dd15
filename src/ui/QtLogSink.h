#pragma once

// Routes Qt's own messages into the diagnostic log, so they land in its file too: debug and
// information as log lines, warnings and worse as the log's warnings (on standard error as
// well). A fatal message still ends the program.
void InstallQtLogSink();
