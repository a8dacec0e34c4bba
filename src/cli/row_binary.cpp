#include "row_binary.h"

#include "options.h"
#include "stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace onecid::cli {
namespace {

// Read in the stream's blocks.
constexpr std::size_t kBlock = StreamConverter::kBlock;
// Ten LEB128 bytes carry 64 bits.
constexpr unsigned kMaxLengthBytes = 10;

// Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes AC 02.
// The loop runs at least once, so zero still gets its one byte.
void AppendLength(std::uint64_t length, Output &out)
{
    char bytes[kMaxLengthBytes];
    std::size_t size = 0;
    do {
        bytes[size] = static_cast<char>(length & 0x7f);
        length >>= 7;
        if (length != 0)
            bytes[size] = static_cast<char>(bytes[size] | 0x80);
        ++size;
    } while (length != 0);
    out.Append(bytes, size);
}

// Malformed input: nothing failed to read, so it is no read error.
int Fail(const char *what, std::uint64_t value, Output &out, Reporter &reporter)
{
    char message[256];
    const int size = std::snprintf(message, sizeof message, "onecid: RowBinary value %llu: %s\n",
        static_cast<unsigned long long>(value), what);
    out.Flush();
    reporter.Stream().Append(message, static_cast<std::size_t>(size));
    return kExitFailure;
}

} // namespace

int ConvertRowBinary(TextScanner text, ByteSource &in, Output &out, Reporter &reporter)
{
    MemorySink value;
    const std::unique_ptr<char[]> buffer(new char[kBlock]);
    std::uint64_t values = 0; // values written
    bool inLength = true;
    unsigned lengthBytes = 0;
    std::uint64_t length = 0; // while inLength: the count so far; then the bytes still to come
    for (;;) {
        const long got = ReadRetrying(in, buffer.get(), kBlock);
        if (got < 0) {
            reporter.ReadError(out, std::strerror(errno));
            return kExitFailure;
        }
        if (got == 0)
            break;
        const char *p = buffer.get();
        const char *const end = p + got;
        while (p < end) {
            if (inLength) {
                const auto byte = static_cast<unsigned char>(*p++);
                if (lengthBytes == kMaxLengthBytes - 1 && byte > 1)
                    return Fail("its length does not fit 64 bits", values + 1, out, reporter);
                length |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * lengthBytes++);
                if ((byte & 0x80) != 0)
                    continue;
                inLength = false;
            } else {
                const std::size_t take = static_cast<std::size_t>(
                    std::min<std::uint64_t>(length, static_cast<std::uint64_t>(end - p)));
                text.Feed({ p, take }, value);
                p += take;
                length -= take;
            }
            if (!inLength && length == 0) {
                text.Finish(value);
                AppendLength(value.Text().size(), out);
                out.Append(value.Text());
                // A pooled process lives long: a huge value's buffer is not kept for the rest.
                if (value.Text().size() > kBlock)
                    value.Release();
                else
                    value.Clear();
                ++values;
                inLength = true;
                lengthBytes = 0;
            }
        }
        // The caller may wait for these rows before it sends more.
        if (!out.Flush())
            return kExitFailure;
        reporter.Stream().Flush();
    }
    if (!inLength)
        return Fail("its length runs past the end of the input", values + 1, out, reporter);
    if (lengthBytes != 0)
        return Fail("the input ends inside its length", values + 1, out, reporter);
    return kExitConverted;
}

} // namespace onecid::cli
