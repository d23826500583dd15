#pragma once

#include <string>

// True when path names the file that standard output goes to (/dev/stdout, or the file or
// pipe it was sent to): a command that writes its results there says the rest on standard
// error.
bool IsStandardOutput(const std::string& path);

// Ends the command's use of standard output: results that did not reach it make the command
// fail, with the reason on standard error. Returns the exit status: status, or 1 when it was
// 0 and the output was lost.
int FinishStandardOutput(int status);
