#include "support/SmallDisk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

SmallDisk::SmallDisk() : folder_("sonarith-small-disk")
{
    if (::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=64k") == 0) {
        mounted_ = true;
    } else {
        why_ = std::string("cannot mount a small tmpfs to fill (") + std::strerror(errno) +
               "); a full disk is tried only where the test may mount one, as root";
    }
}

SmallDisk::~SmallDisk()
{
    // Detached if a file is still held open in it, so no mount outlives the test.
    if (mounted_ && ::umount2(folder_.path().c_str(), 0) != 0)
        ::umount2(folder_.path().c_str(), MNT_DETACH);
}

void SmallDisk::Fill(std::size_t room)
{
    const int fd = ::open(Path("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot make the filler file: " + std::string(std::strerror(errno)));
    const std::vector<char> block(4096);
    // Whole blocks, then single bytes, so the last page is taken too.
    for (std::size_t size : {block.size(), std::size_t{1}})
        while (::write(fd, block.data(), size) > 0) {
        }
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (::ftruncate(fd, size > off_t(room) ? size - off_t(room) : 0) != 0)
        throw std::runtime_error("cannot give back room on the small disk: " + std::string(std::strerror(errno)));
    ::close(fd);
}
