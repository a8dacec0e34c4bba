// Where the program's input bytes come from.
#pragma once

#include <cstddef>
#include <string_view>

namespace onecid::cli {

/// Where input bytes come from: a file descriptor, or a test's pieces.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Reads up to size bytes; returns the count, 0 at the end, or -1 with errno set.
    virtual long Read(char *buffer, std::size_t size) = 0;
    /// All the rest of the input at once where it can be had without copying (a regular file,
    /// mapped into memory), which then counts as read; empty otherwise. Valid while the source
    /// lives.
    virtual std::string_view Whole() { return {}; }
    /// True when the input shrank while Whole() was in use: its end then reads as zero bytes.
    virtual bool WholeShrank() const { return false; }
    /// The first size bytes of Whole() are done with: the source may let their memory go.
    virtual void WholeUsed(std::size_t /*size*/) { }
};

} // namespace onecid::cli
