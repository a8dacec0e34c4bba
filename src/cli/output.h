// Where the program's bytes go: a file or stream (a byte sink), the block buffer in front of it,
// and the memory a chunk's result is gathered in.
#pragma once

#include "onecid/sink.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace onecid::cli {

/// Where output bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Writes all of data; returns false with errno set when that fails.
    virtual bool Write(const char *data, std::size_t size) = 0;
};

/// A block buffer in front of a byte sink, so that lines cost no write of their own.
class Output final : public Sink {
public:
    static constexpr std::size_t kCapacity = 256 * 1024;
    static_assert(kCapacity >= kMaxReserve);

    explicit Output(ByteSink &sink);

    /// Writes what is buffered; after a failure, everything further is dropped.
    bool Flush();
    bool Failed() const { return failed_; }
    int Error() const { return error_; }

private:
    void MakeRoom(std::size_t) override { Flush(); }
    void Overflow(const char *data, std::size_t size) override;
    bool WriteOn(const char *data, std::size_t size);

    ByteSink &sink_;
    std::unique_ptr<char[]> buffer_;
    bool failed_ = false;
    int error_ = 0;
};

/// Memory that a result is gathered in before it is written: it grows as needed, and is not
/// cleared before it is written into, as a string's room would be.
class MemorySink final : public Sink {
public:
    MemorySink() = default;
    /// Room for size bytes at once, so that a result of about that size is not copied as it
    /// grows; what was written is dropped.
    void Prepare(std::size_t size);
    std::string_view Text() const { return { WindowData(), WindowSize() }; }
    void Clear() { SetWindow(WindowData(), 0, WindowCapacity()); }
    /// Gives back the memory of a result much larger than the usual.
    void Release();

private:
    void MakeRoom(std::size_t size) override;

    std::unique_ptr<char[]> memory_;
};

} // namespace onecid::cli
