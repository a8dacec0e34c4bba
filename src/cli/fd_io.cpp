// The standard streams on POSIX systems; fd_io_windows.cpp holds the Windows ones.
#include "fd_io.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace onecid::cli {

namespace {

// The reader went away (| head): end at once and quietly, by the signal that ends cat there, so
// the shell sees the same status. SIGPIPE is ignored until now so that this happens only here,
// for either stream; if the signal cannot end the process, the write error is reported instead.
void EndAsClosedPipe()
{
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::raise(SIGPIPE);
    errno = EPIPE;
}

} // namespace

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
            if (errno == EPIPE)
                EndAsClosedPipe();
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

void PrepareStandardStreams()
{
    // A closed output shows as EPIPE at the write, which ends the program as SIGPIPE would.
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
