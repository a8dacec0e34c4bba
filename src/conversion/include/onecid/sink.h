#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace onecid {

/// Where the converters write: a window of memory that a subclass provides and makes room in once
/// it is full, by writing its bytes on (a file's buffer) or by growing (a string). Writes are
/// inline; only a full window costs a call, so a converter pays no allocation or call per
/// identifier, and a caller keeps one sink for input after input.
class Sink {
public:
    /// The most that one Reserve may ask for.
    static constexpr std::size_t kMaxReserve = 64 * 1024;

    virtual ~Sink() = default;
    Sink(const Sink &) = delete;
    Sink &operator=(const Sink &) = delete;

    void Append(const char *data, std::size_t size)
    {
        if (size == 0)
            return; // data may be null then, which memcpy does not allow
        if (size <= capacity_ - size_) {
            std::memcpy(data_ + size_, data, size);
            size_ += size;
        } else {
            Overflow(data, size);
        }
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Put(char c)
    {
        if (size_ == capacity_)
            MakeRoom(1);
        data_[size_++] = c;
    }
    /// Room for at least size bytes (at most kMaxReserve) after those written, to be filled and
    /// then committed.
    char *Reserve(std::size_t size)
    {
        if (size > capacity_ - size_)
            MakeRoom(size);
        return data_ + size_;
    }
    /// Takes the first size bytes of the room that Reserve gave.
    void Commit(std::size_t size) { size_ += size; }

protected:
    Sink() = default;

    /// The window written into: capacity bytes at data, of which the first size hold output.
    void SetWindow(char *data, std::size_t size, std::size_t capacity)
    {
        data_ = data;
        size_ = size;
        capacity_ = capacity;
    }
    char *WindowData() const { return data_; }
    std::size_t WindowSize() const { return size_; }
    std::size_t WindowCapacity() const { return capacity_; }

    /// Makes room for at least size more bytes (1 to kMaxReserve) and sets the new window. A sink
    /// that can no longer write (a failed file) may drop what it holds and go on dropping.
    virtual void MakeRoom(std::size_t size) = 0;
    /// Takes bytes that do not fit in the window; by default, a window's room at a time.
    virtual void Overflow(const char *data, std::size_t size);

private:
    char *data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

/// A sink that appends to a string. The string holds exactly what was written once the sink is
/// gone or after Flush; until then it may also hold room beyond it.
class StringSink final : public Sink {
public:
    /// expected: room to make at once for the bytes to come, saving regrowing the string.
    explicit StringSink(std::string &target, std::size_t expected = 0);
    ~StringSink() override { Flush(); }

    /// Cuts the string to what was written.
    void Flush();

private:
    void MakeRoom(std::size_t size) override;

    std::string &target_;
};

} // namespace onecid
