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
    // The buffer filled up and written; a rest as large as the buffer goes to the sink as it is,
    // saving a copy.
    if (size_ > 0) {
        const std::size_t part = kCapacity - size_;
        std::memcpy(buffer_.get() + size_, data, part);
        size_ = kCapacity;
        data += part;
        size -= part;
        Flush();
    }
    if (size >= kCapacity) {
        if (!failed_ && !sink_.Write(data, size)) {
            failed_ = true;
            error_ = errno;
        }
        return;
    }
    std::memcpy(buffer_.get(), data, size);
    size_ = size;
}

} // namespace onecid
