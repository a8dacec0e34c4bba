// UTF-16 streams: decoded to UTF-8 for the converter, its output encoded back.
#include "utf16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace onecid::cli {
namespace {

// The size of raw_ and the cap on want, so that a read behind the bytes left over can't pass the
// buffer's end.
constexpr std::size_t kRaw = 64 * 1024;

// Writes one to four bytes without a terminator and returns the position after them. Surrogates
// aren't refused: 0xD800 takes the three-byte branch and becomes ED A0 80.
char *PutUtf8(unsigned code, char *o)
{
    if (code < 0x80) {
        *o++ = static_cast<char>(code);
    } else if (code < 0x800) {
        *o++ = static_cast<char>(0xC0 | (code >> 6));
        *o++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (code >> 12));
        *o++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (code >> 18));
        *o++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (code & 0x3F));
    }
    return o;
}

bool IsHigh(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length of the UTF-8 sequence that lead starts; 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
}

} // namespace

Utf16Source::Utf16Source(ByteSource &in, bool bigEndian, std::uint64_t offset, Reporter &reporter)
    : in_(in)
    , bigEndian_(bigEndian)
    , offset_(offset)
    , reporter_(reporter)
    , raw_(new unsigned char[kRaw])
{
}

// The offset at counts from 0, the report from 1. Only the report is extra: the unit itself still
// goes to the output.
char *Utf16Source::Lone(unsigned unit, std::uint64_t at, char *o)
{
    char shown[16];
    const int size = std::snprintf(shown, sizeof shown, "U+%04X", unit);
    reporter_.Report("byte", at + 1, "a UTF-16 surrogate without its pair",
        { shown, static_cast<std::size_t>(size) });
    return PutUtf8(unit, o);
}

// The buffer must have room for at least 4 bytes, as the decoding loop doesn't start a character
// with less.
long Utf16Source::Read(char *buffer, std::size_t size)
{
    // Two bytes make at most three, four make at most four.
    const std::size_t want = std::min(kRaw, std::max<std::size_t>(size / 3, 2) * 2);
    char *const stop = buffer + size;
    for (;;) {
        // Bytes left from the last call count towards want, and after the end the input isn't read
        // again.
        if (!ended_ && rawSize_ < want) {
            const long got
                = in_.Read(reinterpret_cast<char *>(raw_.get()) + rawSize_, want - rawSize_);
            if (got < 0)
                return -1;
            if (got == 0)
                ended_ = true;
            rawSize_ += static_cast<std::size_t>(got);
        }
        const unsigned char *const raw = raw_.get();
        std::size_t i = 0;
        char *o = buffer;
        // Four free bytes hold the longest sequence, so PutUtf8 needs no check of its own. What
        // doesn't fit stays in raw_ for the next call.
        while (i + 2 <= rawSize_ && stop - o >= 4) {
            const unsigned unit = Unit(raw + i);
            if (IsHigh(unit)) {
                if (i + 4 > rawSize_) {
                    if (!ended_)
                        break; // its pair may come with the next read
                    o = Lone(unit, offset_ + i, o);
                    i += 2;
                    continue;
                }
                const unsigned next = Unit(raw + i + 2);
                if (IsLow(next)) {
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    o = PutUtf8(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), o);
                    i += 4;
                    continue;
                }
                // Only the high surrogate is used up, by the step of 2 below; the unit after it is
                // decoded on its own, as it may start a pair itself.
                o = Lone(unit, offset_ + i, o);
            } else if (IsLow(unit)) {
                o = Lone(unit, offset_ + i, o);
            } else {
                o = PutUtf8(unit, o);
            }
            i += 2;
        }
        std::memmove(raw_.get(), raw + i, rawSize_ - i);
        rawSize_ -= i;
        // Moves together with the bytes dropped from raw_, so that offset_ + i remains the input
        // position in reports.
        offset_ += i;
        // A short read may bring half a unit or half a pair and so no output. Returning 0 then
        // would look like the end of the input, so the loop reads on until there is a character or
        // the real end.
        if (o > buffer)
            return static_cast<long>(o - buffer);
        if (ended_)
            return 0;
    }
}

// After the end the decoding takes units whole, even a lone high surrogate, so a single remaining
// byte means an odd count.
bool Utf16Source::OddByte(char &byte, std::uint64_t &number) const
{
    if (!ended_ || rawSize_ != 1)
        return false;
    byte = static_cast<char>(raw_[0]);
    number = offset_ + 1;
    return true;
}

bool Utf16Sink::Encode(const unsigned char *p, std::size_t size)
{
    constexpr std::size_t kUnits = 8192;
    // The flush test runs after each character, so one starts with at most 2 * kUnits - 2 bytes
    // held; the 4 spare bytes leave room for a surrogate pair.
    unsigned char bytes[2 * kUnits + 4];
    std::size_t n = 0;
    const auto put = [&](unsigned unit) {
        bytes[n++] = static_cast<unsigned char>(bigEndian_ ? unit >> 8 : unit & 0xFF);
        bytes[n++] = static_cast<unsigned char>(bigEndian_ ? unit & 0xFF : unit >> 8);
    };
    for (std::size_t i = 0; i < size;) {
        const std::size_t length = SequenceLength(p[i]);
        unsigned code = 0xFFFD; // no UTF-8: the input was UTF-16, so never the case
        if (length == 1 && p[i] < 0x80)
            code = p[i];
        else if (length > 1 && length <= 4 && i + length <= size) {
            // The shift leaves the payload bits of the lead: 0x1F, 0x0F or 0x07 for lengths 2, 3
            // and 4. ED A0 80 gives 0x0D, 0x360, then 0xD800, so a lone surrogate comes back as
            // the same unit.
            code = p[i] & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k)
                code = (code << 6) | (p[i + k] & 0x3F);
        }
        i += code == 0xFFFD ? 1 : length;
        if (code >= 0x10000) {
            code -= 0x10000;
            // The reverse of the pairing in Read: 0x1F600 less 0x10000 is 0xF600, whose upper bits
            // give D83D and lower ten DE00.
            put(0xD800 + (code >> 10));
            put(0xDC00 + (code & 0x3FF));
        } else {
            put(code);
        }
        if (n >= 2 * kUnits) {
            if (!out_.Write(reinterpret_cast<const char *>(bytes), n))
                return false;
            n = 0;
        }
    }
    return n == 0 || out_.Write(reinterpret_cast<const char *>(bytes), n);
}

bool Utf16Sink::Write(const char *data, std::size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    // First the sequence that the last write cut, completed.
    while (pendingSize_ > 0 && size > 0) {
        pending_[pendingSize_++] = *p++;
        --size;
        if (pendingSize_ == SequenceLength(pending_[0])) {
            const std::size_t held = pendingSize_;
            pendingSize_ = 0;
            if (!Encode(pending_, held))
                return false;
        }
    }
    // Then all but a sequence that this write cuts.
    std::size_t complete = size;
    // Looks for the last lead byte, at most three back, since a cut sequence lacks at least one of
    // its four bytes. With E2 82 at the end, the lead is found at back 2 and asks for 3, so both
    // bytes are held over.
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char c = p[size - back];
        if ((c & 0xC0) == 0x80)
            continue;
        if (SequenceLength(c) > back)
            complete = size - back;
        break;
    }
    std::memcpy(pending_, p + complete, size - complete);
    pendingSize_ = size - complete;
    return Encode(p, complete);
}

} // namespace onecid::cli
