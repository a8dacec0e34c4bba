// In-memory ends for the command-line converter's streams.
#pragma once

#include "byte_source.h"
#include "output.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace onecid::test {

/// Collects everything written.
class CollectingSink : public cli::ByteSink {
public:
    bool Write(const char *data, std::size_t size) override
    {
        text.append(data, size);
        return true;
    }
    std::string text;
};

/// Drops everything written.
class NullSink : public cli::ByteSink {
public:
    bool Write(const char *, std::size_t) override { return true; }
};

/// Hands out the input in pieces of at most a given size, as a pipe may; by default in reads as
/// large as the reader asks for.
class PieceSource : public cli::ByteSource {
public:
    explicit PieceSource(std::string_view text, std::size_t piece = std::string_view::npos)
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

} // namespace onecid::test
