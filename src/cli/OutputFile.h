#pragma once

#include <cstdio>
#include <memory>

// A file a command writes its results to, closed when it goes. A command that must know
// whether the close succeeded closes it itself: std::fclose(file.release()).
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using OutputFile = std::unique_ptr<std::FILE, FileCloser>;
