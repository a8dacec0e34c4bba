// Where the program's input bytes come from.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace onecid::cli {

/// The read error of a mapped input file that shrank while it was being read.
inline constexpr const char *kShrank = "the input file shrank while being read";

/// Where input bytes come from: a file descriptor, or a test's pieces.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Reads up to size bytes; returns the count, 0 at the end, or -1 with errno set.
    virtual long Read(char *buffer, std::size_t size) = 0;
    /// The input's next bytes, at least one and up to size, left to be read again; fewer than
    /// size only at the end (or where the input pauses, after one read), empty at the end, on an
    /// error or where the source cannot look ahead.
    virtual std::string_view Peek(std::size_t /*size*/) { return {}; }
    /// All the rest of the input at once where it can be had without copying (a regular file,
    /// mapped into memory), which then counts as read; empty otherwise. Valid while the source
    /// lives.
    virtual std::string_view Whole() { return {}; }
    /// Null while the first size bytes of Whole() are still the input's bytes; else why not, as
    /// the text of a read error: the file shrank below them (its lost pages read as zeros), or
    /// reading a page of it failed.
    virtual const char *WholeLost(std::size_t /*size*/) { return nullptr; }
    /// The first size bytes of Whole() are done with: the source may let their memory go.
    virtual void WholeUsed(std::size_t /*size*/) { }
    /// True when the input is a regular file, with bytes left to read, that the output writes
    /// to as well: converting it would feed the output back into the input.
    virtual bool IsOutputFile() const { return false; }
};

/// Reads up to size bytes from in as Read does, again whenever a signal cut a read short (EINTR).
inline long ReadRetrying(ByteSource &in, char *buffer, std::size_t size)
{
    for (;;) {
        const long got = in.Read(buffer, size);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace onecid::cli
