// The standard streams on POSIX systems; windows/fd_io.cpp holds the Windows ones.
#include "fd_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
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
// pages past its new end, and so does one whose page cannot be read.
char *gMapped = nullptr;
std::size_t gMappedSize = 0;
std::uintptr_t gPageSize = 0; // sysconf is not safe in a signal handler
// The first page that faulted, from the mapping's start; SIZE_MAX while none has.
std::atomic<std::size_t> gFault = SIZE_MAX;
static_assert(std::atomic<std::size_t>::is_always_lock_free, "read in a signal handler");

// Zero pages take the place of the lost ones, so that the conversion goes on without dying
// mid-write; what met them is never written, since WholeLost tells the converter first.
void OnBusError(int signal, siginfo_t *info, void *)
{
    char *const at = static_cast<char *>(info->si_addr);
    if (gMapped != nullptr && at >= gMapped && at < gMapped + gMappedSize) {
        char *const from
            = reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(at) & ~(gPageSize - 1));
        if (mmap(from, static_cast<std::size_t>(gMapped + gMappedSize - from), PROT_READ,
                MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0)
            != MAP_FAILED) {
            const auto page = static_cast<std::size_t>(from - gMapped);
            if (page < gFault.load())
                gFault.store(page);
            return;
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool IsRegular(int fd, struct stat &info)
{
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

long FdSource::Read(char *buffer, std::size_t size)
{
    if (peekedBegin_ < peekedEnd_) {
        const std::size_t n = std::min(size, peekedEnd_ - peekedBegin_);
        std::memcpy(buffer, peeked_ + peekedBegin_, n);
        peekedBegin_ += n;
        return static_cast<long>(n);
    }
    if (map_ != nullptr)
        return 0;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0 || errno != EINTR)
            return static_cast<long>(got);
    }
}

std::string_view FdSource::Peek(std::size_t size)
{
    size = std::min(size, sizeof peeked_);
    struct stat info;
    if (map_ != nullptr)
        return {};
    if (peekedBegin_ == peekedEnd_ && IsRegular(fd_, info)) {
        // A file is looked at where it lies, so that it can still be mapped from here.
        const off_t at = lseek(fd_, 0, SEEK_CUR);
        for (;;) {
            const ssize_t got = at < 0 ? -1 : pread(fd_, peeked_, size, at);
            if (got >= 0)
                return { peeked_, static_cast<std::size_t>(got) };
            if (errno != EINTR)
                return {};
        }
    }
    if (peekedBegin_ > 0) {
        std::memmove(peeked_, peeked_ + peekedBegin_, peekedEnd_ - peekedBegin_);
        peekedEnd_ -= peekedBegin_;
        peekedBegin_ = 0;
    }
    if (peekedEnd_ < size)
        for (;;) {
            const ssize_t got = ::read(fd_, peeked_ + peekedEnd_, size - peekedEnd_);
            if (got > 0)
                peekedEnd_ += static_cast<std::size_t>(got);
            if (got >= 0 || errno != EINTR)
                break;
        }
    return { peeked_, std::min(size, peekedEnd_) };
}

bool FdSource::IsOutputFile() const
{
    // As cat refuses it: `onecid < f >> f` would read its own output for ever.
    struct stat in, out;
    if (!IsRegular(fd_, in) || !IsRegular(output_, out) || in.st_dev != out.st_dev
        || in.st_ino != out.st_ino)
        return false;
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    return at >= 0 && at < in.st_size;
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
    if (map_ != nullptr || gMapped != nullptr || peekedBegin_ < peekedEnd_ || !IsRegular(fd_, info))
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
    mapStart_ = start;
    wholeOffset_ = static_cast<std::size_t>(at - start);
    gPageSize = static_cast<std::uintptr_t>(page);
    gFault.store(SIZE_MAX);
    gMapped = static_cast<char *>(map);
    gMappedSize = size;
    return { gMapped + (at - start), static_cast<std::size_t>(info.st_size - at) };
}

const char *FdSource::WholeLost(std::size_t size)
{
    if (map_ == nullptr)
        return nullptr;
    // A cut inside the last page raises nothing (the kernel shows zeros past the new end), and
    // a cut further on raises SIGBUS only where a page is touched: the size tells either.
    struct stat info;
    if (fstat(fd_, &info) != 0)
        return std::strerror(errno);
    const auto fileSize = static_cast<unsigned long long>(info.st_size);
    if (fileSize < static_cast<unsigned long long>(mapStart_) + wholeOffset_ + size)
        return kShrank;
    // A page that faulted though the file still holds it could not be read.
    const std::size_t fault = gFault.load();
    if (fault != SIZE_MAX && fault < wholeOffset_ + size)
        return std::strerror(EIO);
    return nullptr;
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
