#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace sonarith {

// Writes bytes to path whole, or not at all. A regular file (new, or one already there, also
// reached through a symbolic link) is replaced only once every byte was written and flushed
// to a temporary file beside it, and that file was renamed over it: a full disk or any other
// failure leaves the old file as it was. The file standard output goes to, by any name
// (/dev/stdout, or the file the shell sent it to), is written through where the shell left
// it, never replaced. A target that is not a regular file (a character
// device such as /dev/stdout, a FIFO) is written through and never replaced (a FIFO that
// nothing reads from is refused, not waited on); a directory is refused. Returns the system's reason for the failure, empty when the file was written.
std::string WriteWholeFile(const std::string& path, std::span<const std::byte> bytes);

} // namespace sonarith
