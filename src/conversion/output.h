// Where converted bytes go: a sink, and the block buffer that the scanner and the fast path
// write into.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace onecid {

/// Where output bytes go.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    /// Writes all of data; returns false with errno set when that fails.
    virtual bool Write(const char *data, std::size_t size) = 0;
};

/// A sink that collects everything written into a string.
class StringSink : public ByteSink {
public:
    bool Write(const char *data, std::size_t size) override
    {
        text.append(data, size);
        return true;
    }
    std::string text;
};

/// A sink that appends to a string given by its owner, which may change it between writes.
class AppendingSink : public ByteSink {
public:
    bool Write(const char *data, std::size_t size) override
    {
        target->append(data, size);
        return true;
    }
    std::string *target = nullptr;
};

/// A block buffer in front of a sink, so that lines cost no write of their own.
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

} // namespace onecid
