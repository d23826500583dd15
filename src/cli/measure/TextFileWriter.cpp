#include "cli/measure/TextFileWriter.h"

#include "base/WholeFile.h"

#include <cstdio>
#include <span>

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error)
{
    if (path.empty()) {
        // A failure to reach standard output is told when the command ends.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return true;
    }
    error = sonarith::WriteWholeFile(path, std::as_bytes(std::span(text)));
    return error.empty();
}
