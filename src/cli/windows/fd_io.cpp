// The standard streams on Windows. Binary, so that the bytes out are those of Linux (CR LF and a
// lone LF kept, Ctrl-Z no end of input). A console gets UTF-16 through WriteConsoleW, as it would
// show UTF-8 bytes in its own code page; redirected output gets the UTF-8 bytes. Text typed on a
// console comes in through ReadConsoleW for the same reason.
#include "fd_io.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace onecid::cli {

namespace {

// A reader that goes away ends the program at once and quietly, as SIGPIPE ends it on Linux.
// The status is the one a shell sees there (128 + SIGPIPE), and the one Git for Windows' programs
// end with in the same case, so that scripts see one status on both systems.
constexpr UINT kClosedOutputStatus = 141;

// The few bytes of a UTF-8 sequence cut by the end of a write, kept for the next one.
struct Console {
    HANDLE handle = nullptr;
    char pending[4] = {};
    std::size_t pendingSize = 0;
};
Console consoles[3];

// Text typed on the console, read as UTF-16 and handed on as UTF-8: ReadFile would give it in the
// console's code page, with every character that page lacks turned into '?'.
constexpr DWORD kWideRead = 4096;
struct ConsoleInput {
    HANDLE handle = nullptr;
    char text[3 * (kWideRead + 1)]; // the UTF-8 of the last read, not yet handed on
    std::size_t begin = 0;
    std::size_t end = 0;
    wchar_t held = 0; // a high surrogate whose pair the next read brings
    bool atLineStart = true;
    bool ended = false;
};
ConsoleInput consoleInput;

Console *ConsoleOf(int fd)
{
    return fd >= 1 && fd <= 2 && consoles[fd].handle ? &consoles[fd] : nullptr;
}

// The length of data without an incomplete UTF-8 sequence at its end.
std::size_t CompleteLength(const char *data, std::size_t size)
{
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(data[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    default:
        return EIO;
    }
}

bool Failed(DWORD error)
{
    // Windows says ERROR_NO_DATA for a pipe whose reader has gone, Wine ERROR_PIPE_NOT_CONNECTED.
    if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
        ExitProcess(kClosedOutputStatus);
    errno = ErrnoOf(error);
    return false;
}

// Shows UTF-8 text on a console; invalid bytes become U+FFFD.
bool WriteConsoleUtf8(HANDLE console, const char *data, std::size_t size)
{
    // Small pieces: older consoles refuse a single large write.
    constexpr int kPiece = 8192;
    wchar_t wide[kPiece];
    while (size > 0) {
        std::size_t piece = size < kPiece ? size : kPiece;
        if (piece < size)
            piece = CompleteLength(data, piece);
        const int count
            = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(piece), wide, kPiece);
        for (int done = 0; done < count;) {
            DWORD written = 0;
            if (!WriteConsoleW(
                    console, wide + done, static_cast<DWORD>(count - done), &written, nullptr))
                return Failed(GetLastError());
            done += static_cast<int>(written);
        }
        data += piece;
        size -= piece;
    }
    return true;
}

bool WriteToConsole(Console &console, const char *data, std::size_t size)
{
    // Complete the sequence the last write cut, a byte at a time.
    while (console.pendingSize > 0 && size > 0) {
        console.pending[console.pendingSize++] = *data++;
        --size;
        if (CompleteLength(console.pending, console.pendingSize) == console.pendingSize
            || console.pendingSize == sizeof console.pending) {
            const std::size_t held = console.pendingSize;
            console.pendingSize = 0;
            if (!WriteConsoleUtf8(console.handle, console.pending, held))
                return false;
        }
    }
    if (size == 0)
        return true;
    const std::size_t complete = CompleteLength(data, size);
    console.pendingSize = size - complete;
    for (std::size_t i = 0; i < console.pendingSize; ++i)
        console.pending[i] = data[complete + i];
    return WriteConsoleUtf8(console.handle, data, complete);
}

// What was kept back at the end shows as it is: the program wrote no more.
void ShowPending()
{
    for (Console &console : consoles)
        if (console.pendingSize > 0) {
            const std::size_t held = console.pendingSize;
            console.pendingSize = 0;
            WriteConsoleUtf8(console.handle, console.pending, held);
        }
}

// Reads the next piece of typed text into input.text; false on a read error.
bool FillFromConsole(ConsoleInput &input)
{
    wchar_t wide[kWideRead + 1];
    DWORD count = 0;
    if (input.held != 0) {
        wide[count++] = input.held;
        input.held = 0;
    }
    DWORD got = 0;
    if (!ReadConsoleW(input.handle, wide + count, kWideRead, &got, nullptr)) {
        errno = ErrnoOf(GetLastError());
        return false;
    }
    // Ctrl+Z at the start of a line ends the input, as it does for the console's own programs.
    if (got == 0 || (input.atLineStart && wide[count] == 0x1A))
        input.ended = true;
    else
        count += got;
    if (!input.ended) {
        input.atLineStart = wide[count - 1] == L'\n';
        if (IS_HIGH_SURROGATE(wide[count - 1]))
            input.held = wide[--count];
    }
    input.begin = 0;
    // A surrogate without its pair becomes U+FFFD, as in the arguments.
    input.end = count == 0
        ? 0
        : static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(count),
            input.text, static_cast<int>(sizeof input.text), nullptr, nullptr));
    return true;
}

long ReadConsoleUtf8(ConsoleInput &input, char *buffer, std::size_t size)
{
    while (input.begin == input.end) {
        if (input.ended)
            return 0;
        if (!FillFromConsole(input))
            return -1;
    }
    const std::size_t piece = size < input.end - input.begin ? size : input.end - input.begin;
    std::memcpy(buffer, input.text + input.begin, piece);
    input.begin += piece;
    return static_cast<long>(piece);
}

} // namespace

long FdSource::Read(char *buffer, std::size_t size)
{
    if (peekedBegin_ < peekedEnd_) {
        const std::size_t n = size < peekedEnd_ - peekedBegin_ ? size : peekedEnd_ - peekedBegin_;
        std::memcpy(buffer, peeked_ + peekedBegin_, n);
        peekedBegin_ += n;
        return static_cast<long>(n);
    }
    if (map_ != nullptr)
        return 0;
    if (fd_ == 0 && consoleInput.handle != nullptr)
        return ReadConsoleUtf8(consoleInput, buffer, size);
    return _read(fd_, buffer, static_cast<unsigned>(size > INT_MAX ? INT_MAX : size));
}

FdSource::~FdSource()
{
    if (map_ != nullptr)
        UnmapViewOfFile(map_);
    if (mapping_ != nullptr)
        CloseHandle(mapping_);
}

std::string_view FdSource::Whole()
{
    if (map_ != nullptr || (fd_ == 0 && consoleInput.handle != nullptr))
        return {};
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    LARGE_INTEGER size, at;
    const LARGE_INTEGER zero {};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK
        || !GetFileSizeEx(handle, &size) || !SetFilePointerEx(handle, zero, &at, FILE_CURRENT))
        return {};
    // What Peek holds is taken again from the mapping.
    const long long from = at.QuadPart - static_cast<long long>(peekedEnd_ - peekedBegin_);
    if (from < 0 || size.QuadPart <= from
        || static_cast<unsigned long long>(size.QuadPart) > SIZE_MAX / 2)
        return {};
    // The view starts at a multiple of the allocation granularity; the input at from.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const long long start = from - from % system.dwAllocationGranularity;
    const auto length = static_cast<std::size_t>(size.QuadPart - start);
    const HANDLE mapping = CreateFileMappingW(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr)
        return {};
    void *const view = MapViewOfFile(mapping, FILE_MAP_READ, static_cast<DWORD>(start >> 32),
        static_cast<DWORD>(start & 0xFFFFFFFF), length);
    if (view == nullptr) {
        CloseHandle(mapping);
        return {};
    }
    // As a read would: whoever shares the handle goes on after what was taken.
    SetFilePointerEx(handle, size, nullptr, FILE_BEGIN);
    peekedBegin_ = peekedEnd_ = 0;
    map_ = view;
    mapping_ = mapping;
    mapSize_ = length;
    mapStart_ = start;
    wholeOffset_ = static_cast<std::size_t>(from - start);
    return { static_cast<const char *>(view) + wholeOffset_,
        static_cast<std::size_t>(size.QuadPart - from) };
}

const char *FdSource::WholeLost(std::size_t size)
{
    // Windows refuses to cut a file that is mapped (ERROR_USER_MAPPED_FILE), but Wine lets a
    // Linux process cut it: the size tells.
    LARGE_INTEGER now;
    if (map_ == nullptr)
        return nullptr;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(_get_osfhandle(fd_)), &now))
        return std::strerror(EIO);
    if (static_cast<unsigned long long>(now.QuadPart)
        < static_cast<unsigned long long>(mapStart_) + wholeOffset_ + size)
        return kShrank;
    return nullptr;
}

void FdSource::WholeUsed(std::size_t size)
{
    // The pages read would stay in the working set until the end: unlocking pages that are not
    // locked takes them out of it, every few megabytes, so that a file of any size costs about
    // that much.
    constexpr std::size_t kStep = 16 << 20;
    const std::size_t done = wholeOffset_ + size;
    if (map_ == nullptr || done < released_ + kStep)
        return;
    const std::size_t upTo = done - done % kStep;
    VirtualUnlock(static_cast<char *>(map_) + released_, upTo - released_);
    released_ = upTo;
}

std::string_view FdSource::Peek(std::size_t size)
{
    // Typed text comes as UTF-8 from ReadConsoleW: no byte order mark to look for.
    if (map_ != nullptr || (fd_ == 0 && consoleInput.handle != nullptr))
        return {};
    size = size < sizeof peeked_ ? size : sizeof peeked_;
    if (peekedBegin_ > 0) {
        std::memmove(peeked_, peeked_ + peekedBegin_, peekedEnd_ - peekedBegin_);
        peekedEnd_ -= peekedBegin_;
        peekedBegin_ = 0;
    }
    if (peekedEnd_ < size) {
        const int got = _read(fd_, peeked_ + peekedEnd_, static_cast<unsigned>(size - peekedEnd_));
        if (got > 0)
            peekedEnd_ += static_cast<std::size_t>(got);
    }
    return { peeked_, size < peekedEnd_ ? size : peekedEnd_ };
}

namespace {

// The identity of the file behind handle: FileIdInfo (Windows 8 on; what Wine answers), else the
// older volume serial number and file index.
bool FileIdentity(HANDLE handle, FILE_ID_INFO &id)
{
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id))
        return true;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return false;
    id = {};
    id.VolumeSerialNumber = info.dwVolumeSerialNumber;
    std::memcpy(id.FileId.Identifier, &info.nFileIndexLow, sizeof info.nFileIndexLow);
    std::memcpy(id.FileId.Identifier + 4, &info.nFileIndexHigh, sizeof info.nFileIndexHigh);
    return true;
}

} // namespace

bool FdSource::IsOutputFile() const
{
    // As cat refuses it: `onecid < f >> f` would read its own output for ever.
    const auto in = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    const auto out = reinterpret_cast<HANDLE>(_get_osfhandle(output_));
    FILE_ID_INFO a, b;
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || !FileIdentity(in, a)
        || !FileIdentity(out, b) || a.VolumeSerialNumber != b.VolumeSerialNumber
        || std::memcmp(&a.FileId, &b.FileId, sizeof a.FileId) != 0)
        return false;
    FILE_STANDARD_INFO standard;
    LARGE_INTEGER at;
    const LARGE_INTEGER zero {};
    if (!GetFileInformationByHandleEx(in, FileStandardInfo, &standard, sizeof standard)
        || !SetFilePointerEx(in, zero, &at, FILE_CURRENT))
        return false;
    // What Peek holds is still to be read.
    const auto left = static_cast<long long>(peekedEnd_ - peekedBegin_);
    return at.QuadPart - left < standard.EndOfFile.QuadPart;
}

bool FdSink::Write(const char *data, std::size_t size)
{
    if (Console *console = ConsoleOf(fd_))
        return WriteToConsole(*console, data, size);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    while (size > 0) {
        DWORD put = 0;
        const DWORD piece = size > INT_MAX ? INT_MAX : static_cast<DWORD>(size);
        if (!WriteFile(handle, data, piece, &put, nullptr))
            return Failed(GetLastError());
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

void PrepareStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd)
        _setmode(fd, _O_BINARY);
    DWORD mode = 0;
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(0));
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode))
        consoleInput.handle = input;
    for (int fd = 1; fd <= 2; ++fd) {
        const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
        if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
            consoles[fd].handle = handle;
    }
    std::atexit(ShowPending);
}

} // namespace onecid::cli
