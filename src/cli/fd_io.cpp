#include "fd_io.h"

#include <cerrno>
#include <climits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace onecid::cli {

long FdSource::Read(char *buffer, std::size_t size)
{
#ifdef _WIN32
    return _read(fd_, buffer, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
#else
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
#endif
}

bool FdSink::Write(const char *data, std::size_t size)
{
    while (size > 0) {
#ifdef _WIN32
        const int put = _write(fd_, data, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
#else
        const ssize_t put = ::write(fd_, data, size);
        if (put < 0 && errno == EINTR)
            continue;
#endif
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
#ifdef _WIN32
    _setmode(0, _O_BINARY);
    _setmode(1, _O_BINARY);
    _setmode(2, _O_BINARY);
#else
    std::signal(SIGPIPE, SIG_IGN);
#if defined(F_SETPIPE_SZ)
    // The default 64 KiB pipe buffer, not the conversion, would bound a pipeline's speed.
    for (int fd = 0; fd <= 1; ++fd) {
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && fcntl(fd, F_SETPIPE_SZ, 1 << 20) < 0)
            fcntl(fd, F_SETPIPE_SZ, 256 << 10);
    }
#endif
#endif
}

} // namespace onecid::cli
