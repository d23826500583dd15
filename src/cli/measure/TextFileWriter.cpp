#include "cli/measure/TextFileWriter.h"

#include "base/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error)
{
    if (path.empty()) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
            return true;
        error = std::strerror(errno);
        return false;
    }
    error = sonarith::WriteWholeFile(path, std::as_bytes(std::span(text)));
    return error.empty();
}
