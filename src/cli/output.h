#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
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
    virtual bool WholeCut() const { return false; }
    /// The first size bytes of Whole() are done with: the source may let their memory go.
    virtual void WholeUsed(std::size_t /*size*/) { }
};

/// Where output bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Writes all of data; returns false with errno set when that fails.
    virtual bool Write(const char *data, std::size_t size) = 0;
};

/// A block buffer in front of a sink, so that lines cost no system call of their own.
class Output {
public:
    static constexpr std::size_t kCapacity = 256 * 1024;

    explicit Output(ByteSink &sink);

    void Append(const char *data, std::size_t size)
    {
        if (size == 0)
            return; // data may be null then, which memcpy does not allow
        if (size <= kCapacity - size_) {
            std::memcpy(buffer_.get() + size_, data, size);
            size_ += size;
        } else {
            AppendSlow(data, size);
        }
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Put(char c)
    {
        if (size_ == kCapacity)
            Flush();
        buffer_[size_++] = c;
    }
    /// Room for at least size bytes (size <= kCapacity), to be filled and then committed.
    char *Reserve(std::size_t size)
    {
        if (size > kCapacity - size_)
            Flush();
        return buffer_.get() + size_;
    }
    void Commit(std::size_t size) { size_ += size; }

    /// Writes what is buffered; after a failure, everything further is dropped.
    bool Flush();
    bool Failed() const { return failed_; }
    int Error() const { return error_; }

private:
    void AppendSlow(const char *data, std::size_t size);

    ByteSink &sink_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace onecid::cli
