// Input and output in UTF-16, for a stream that starts with a UTF-16 byte order mark.
#pragma once

#include "byte_source.h"
#include "output.h"
#include "report.h"

#include <cstdint>
#include <memory>

namespace onecid::cli {

/// Reads UTF-16 (after its byte order mark) and hands it on as UTF-8. A surrogate without its
/// pair is reported and handed on as the three bytes UTF-8 would give it (WTF-8), which
/// Utf16Sink turns back into the same code unit: nothing is lost, and the converter takes those
/// bytes as it takes any invalid UTF-8. A last byte without its pair is reported and kept for
/// the caller (OddByte).
class Utf16Source : public ByteSource {
public:
    /// offset: the bytes of in already read (the byte order mark), for the reports.
    Utf16Source(ByteSource &in, bool bigEndian, std::uint64_t offset, Reporter &reporter);
    long Read(char *buffer, std::size_t size) override;

    /// After the end: whether the input held an odd number of bytes, and its last one and where
    /// it was (from 1).
    bool OddByte(char &byte, std::uint64_t &number) const;

private:
    unsigned Unit(const unsigned char *p) const
    {
        return bigEndian_ ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8);
    }
    char *Lone(unsigned unit, std::uint64_t at, char *o);

    ByteSource &in_;
    bool bigEndian_;
    std::uint64_t offset_; // of raw_[0] in the input
    Reporter &reporter_;
    std::unique_ptr<unsigned char[]> raw_;
    std::size_t rawSize_ = 0; // bytes in raw_ not decoded yet (at most 3 after a decode)
    bool ended_ = false;
};

/// Writes UTF-8 (and the WTF-8 of a lone surrogate) to a sink as UTF-16.
class Utf16Sink : public ByteSink {
public:
    Utf16Sink(ByteSink &out, bool bigEndian)
        : out_(out)
        , bigEndian_(bigEndian)
    {
    }
    bool Write(const char *data, std::size_t size) override;

private:
    bool Encode(const unsigned char *p, std::size_t size);

    ByteSink &out_;
    bool bigEndian_;
    unsigned char pending_[4] = {}; // a sequence cut by the end of a write
    std::size_t pendingSize_ = 0;
};

} // namespace onecid::cli
