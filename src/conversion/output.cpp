// The block buffer's writes into its sink.
#include "output.h"

#include <algorithm>
#include <cerrno>

namespace onecid {

Output::Output(ByteSink &sink)
    : sink_(sink)
    , buffer_(new char[kCapacity])
{
}

bool Output::Flush()
{
    if (!failed_ && size_ > 0 && !sink_.Write(buffer_.get(), size_)) {
        failed_ = true;
        error_ = errno;
    }
    size_ = 0;
    return !failed_;
}

void Output::AppendSlow(const char *data, std::size_t size)
{
    while (size > 0) {
        if (size_ == kCapacity)
            Flush();
        const std::size_t part = std::min(size, kCapacity - size_);
        std::memcpy(buffer_.get() + size_, data, part);
        size_ += part;
        data += part;
        size -= part;
    }
}

} // namespace onecid
