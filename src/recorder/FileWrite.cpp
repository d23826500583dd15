/*
 * Loops over pwrite until the whole block is in the file, keeping its own count and adding it to
 * the caller's total on each way out.
 */
#include "recorder/FileWrite.h"

#include <cerrno>
#include <unistd.h>

int WriteAt(int file, const void* data, std::size_t size, std::uint64_t offset,
            std::uint64_t& written)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        // The explicit offset leaves the descriptor's file position alone, so appends and header
        // rewrites can alternate without seeking.
        const ssize_t result = ::pwrite(file, bytes + done, size - done, off_t(offset + done));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            written += done;
            return error;
        }
        if (result == 0) { // no progress and no reason given: treat as a full device
            written += done;
            return ENOSPC;
        }
        done += std::size_t(result);
    }
    written += done;
    return 0;
}
