#pragma once

// Ends the command's use of standard output: results that did not reach it make the command
// fail, with the reason on standard error. Returns the exit status: status, or 1 when it was
// 0 and the output was lost.
int FinishStandardOutput(int status);
