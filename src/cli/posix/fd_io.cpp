// The standard streams on POSIX systems; windows/fd_io.cpp holds the Windows ones.
#include "fd_io.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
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

// The one mapped input, for the SIGBUS handler: a file that shrinks while mapped faults at the
// pages past its new end.
char *gMapped = nullptr;
std::size_t gMappedSize = 0;
std::uintptr_t gPageSize = 0; // sysconf is not safe in a signal handler
volatile std::sig_atomic_t gCut = 0;

// Zero pages take the place of the lost ones, so the conversion runs to its end and the cut is
// reported then, rather than the program dying mid-write.
void OnBusError(int signal, siginfo_t *info, void *)
{
    char *const at = static_cast<char *>(info->si_addr);
    if (gMapped != nullptr && at >= gMapped && at < gMapped + gMappedSize) {
        char *const from
            = reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(at) & ~(gPageSize - 1));
        if (mmap(from, static_cast<std::size_t>(gMapped + gMappedSize - from), PROT_READ,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
            != MAP_FAILED) {
            gCut = 1;
            return;
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

long FdSource::Read(char *buffer, std::size_t size)
{
    if (map_ != nullptr)
        return 0;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

FdSource::~FdSource()
{
    if (map_ != nullptr) {
        munmap(map_, mapSize_);
        gMapped = nullptr;
    }
}

std::string_view FdSource::Whole()
{
    struct stat info;
    if (map_ != nullptr || gMapped != nullptr || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0 || info.st_size <= at || static_cast<std::uintmax_t>(info.st_size) > SIZE_MAX / 2)
        return {};
    // The mapping starts at a page boundary; the input at the file's current offset.
    const auto page = static_cast<off_t>(sysconf(_SC_PAGESIZE));
    const off_t start = at - at % page;
    const auto size = static_cast<std::size_t>(info.st_size - start);
    void *const map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd_, start);
    if (map == MAP_FAILED)
        return {};
    struct sigaction action { };
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGBUS, &action, nullptr) != 0) {
        munmap(map, size);
        return {};
    }
    madvise(map, size, MADV_SEQUENTIAL);
    // As read would: whoever shares the descriptor goes on after what was taken.
    lseek(fd_, info.st_size, SEEK_SET);
    map_ = map;
    mapSize_ = size;
    wholeOffset_ = static_cast<std::size_t>(at - start);
    gPageSize = static_cast<std::uintptr_t>(page);
    gMapped = static_cast<char *>(map);
    gMappedSize = size;
    return { gMapped + (at - start), static_cast<std::size_t>(info.st_size - at) };
}

void FdSource::WholeUsed(std::size_t size)
{
    // The pages read stay in the page cache, but mapped they would count towards this process's
    // resident size until the end: let them go every few megabytes, so that a file of any size
    // costs about that much. Dropping a private mapping's unmodified pages loses nothing.
    constexpr std::size_t kStep = 16 << 20;
    const std::size_t done = wholeOffset_ + size;
    if (map_ == nullptr || done < released_ + kStep)
        return;
    const std::size_t upTo = done - done % kStep;
    madvise(static_cast<char *>(map_) + released_, upTo - released_, MADV_DONTNEED);
    released_ = upTo;
}

bool FdSource::WholeShrank() const
{
    return map_ != nullptr && gCut != 0;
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
