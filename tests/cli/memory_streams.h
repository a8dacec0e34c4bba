// In-memory ends for the line converter, shared by the stream tests and the fuzz target.
#pragma once

#include "converter.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace onecid::cli {

/// Collects everything written.
class StringSink : public ByteSink {
public:
    bool Write(const char *data, std::size_t size) override
    {
        text.append(data, size);
        return true;
    }
    std::string text;
};

/// Hands out the input in pieces of a fixed size, as a pipe may.
class PieceSource : public ByteSource {
public:
    PieceSource(std::string_view text, std::size_t piece)
        : text_(text)
        , piece_(piece)
    {
    }
    long Read(char *buffer, std::size_t size) override
    {
        const std::size_t n = std::min({ size, piece_, text_.size() - at_ });
        std::copy_n(text_.data() + at_, n, buffer);
        at_ += n;
        return static_cast<long>(n);
    }

private:
    std::string_view text_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

} // namespace onecid::cli
