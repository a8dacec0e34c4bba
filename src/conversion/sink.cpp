// The sinks' slow paths: a full window, and the string that grows.
#include "onecid/sink.h"

#include <algorithm>

namespace onecid {

void Sink::Overflow(const char *data, std::size_t size)
{
    for (;;) {
        const std::size_t part = std::min(size, capacity_ - size_);
        if (part > 0) {
            std::memcpy(data_ + size_, data, part);
            size_ += part;
        }
        data += part;
        size -= part;
        if (size == 0)
            return;
        MakeRoom(std::min(size, kMaxReserve));
    }
}

StringSink::StringSink(std::string &target, std::size_t expected)
    : target_(target)
{
    const std::size_t size = target.size();
    if (expected > 0)
        target.resize(size + expected);
    SetWindow(target.data(), size, target.size());
}

void StringSink::Flush()
{
    target_.resize(WindowSize());
    SetWindow(target_.data(), target_.size(), target_.size());
}

void StringSink::MakeRoom(std::size_t size)
{
    const std::size_t used = WindowSize();
    // Doubling keeps the cost of growing linear in what is written.
    target_.resize(std::max({ used + size, 2 * target_.size(), std::size_t { 256 } }));
    SetWindow(target_.data(), used, target_.size());
}

} // namespace onecid
