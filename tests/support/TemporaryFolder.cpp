/*
 * Makes a uniquely named folder and deletes its whole tree on destruction.
 */
#include "support/TemporaryFolder.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

TemporaryFolder::TemporaryFolder(std::string_view prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
    // mkdtemp fills in the Xs in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a folder like " + pattern);
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Without the error code a failed removal could throw out of the destructor and end the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
