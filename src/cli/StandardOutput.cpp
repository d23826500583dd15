/*
 * Flushes stdout once a command has finished and turns lost output into a failing exit status.
 */
#include "cli/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/CommandMessages.h"

int FinishStandardOutput(int status)
{
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno;
    // The stream's error flag also reveals a write that failed before this flush, whose errno may
    // be gone by now.
    if (flushed && !std::ferror(stdout))
        return status;
    ShowMessage("", std::string("cannot write to standard output: ") +
                        (reason != 0 ? std::strerror(reason) : "a write failed"));
    return status == 0 ? 1 : status;
}
