#pragma once

#include <cstddef>
#include <cstdint>

// Writes size bytes at the given file offset, retrying partial and interrupted writes.
// Adds the number of bytes that reached the file to written; returns 0, or the errno
// of the write that failed.
int WriteAt(int file, const void* data, std::size_t size, std::uint64_t offset,
            std::uint64_t& written);
