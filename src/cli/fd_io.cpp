#include "fd_io.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace onecid::cli {

long FdSource::Read(char *buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

bool FdSink::Write(const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void PrepareStandardStreams()
{
    std::signal(SIGPIPE, SIG_IGN);
#if defined(F_SETPIPE_SZ)
    // The default 64 KiB pipe buffer, not the conversion, would bound a pipeline's speed.
    for (int fd = 0; fd <= 1; ++fd) {
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && fcntl(fd, F_SETPIPE_SZ, 1 << 20) < 0)
            fcntl(fd, F_SETPIPE_SZ, 256 << 10);
    }
#endif
}

} // namespace onecid::cli
