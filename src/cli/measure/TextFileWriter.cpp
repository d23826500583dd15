#include "cli/measure/TextFileWriter.h"

#include "cli/measure/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error)
{
    if (path.empty()) {
        if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0)
            return true;
        error = std::strerror(errno);
        return false;
    }
    ReplacingFile file(path);
    if (file.descriptor() < 0) {
        error = file.openError();
        return false;
    }
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = write(file.descriptor(), text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        done += std::size_t(count);
    }
    return file.Commit(error);
}
