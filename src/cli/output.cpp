// The block buffer's writes into its sink, and the memory that grows.
#include "output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace onecid::cli {

Output::Output(ByteSink &sink)
    : sink_(sink)
    , buffer_(new char[kCapacity])
{
    SetWindow(buffer_.get(), 0, kCapacity);
}

bool Output::WriteOn(const char *data, std::size_t size)
{
    if (!failed_ && size > 0 && !sink_.Write(data, size)) {
        failed_ = true;
        error_ = errno;
    }
    return !failed_;
}

bool Output::Flush()
{
    WriteOn(buffer_.get(), WindowSize());
    SetWindow(buffer_.get(), 0, kCapacity);
    return !failed_;
}

void Output::Overflow(const char *data, std::size_t size)
{
    // The buffer filled up and written; a rest as large as the buffer goes to the sink as it is,
    // saving a copy.
    if (WindowSize() > 0) {
        const std::size_t part = kCapacity - WindowSize();
        std::memcpy(buffer_.get() + WindowSize(), data, part);
        SetWindow(buffer_.get(), kCapacity, kCapacity);
        data += part;
        size -= part;
        Flush();
    }
    if (size >= kCapacity) {
        WriteOn(data, size);
        return;
    }
    std::memcpy(buffer_.get(), data, size);
    SetWindow(buffer_.get(), size, kCapacity);
}

void MemorySink::Prepare(std::size_t size)
{
    if (size > WindowCapacity()) {
        memory_.reset(); // the old block goes first, so that both are never held at once
        SetWindow(nullptr, 0, 0);
        // With room to spare, so that the next result, a little larger, is not given new memory
        // (whose pages would all be faulted in again).
        const std::size_t capacity = size + size / 8;
        memory_.reset(new char[capacity]);
        SetWindow(memory_.get(), 0, capacity);
    } else {
        Clear();
    }
}

void MemorySink::Release()
{
    memory_.reset();
    SetWindow(nullptr, 0, 0);
}

void MemorySink::MakeRoom(std::size_t size)
{
    const std::size_t used = WindowSize();
    const std::size_t capacity
        = std::max({ used + size, 2 * WindowCapacity(), std::size_t { 4096 } });
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (used > 0)
        std::memcpy(grown.get(), memory_.get(), used);
    memory_ = std::move(grown);
    SetWindow(memory_.get(), used, capacity);
}

} // namespace onecid::cli
