#include "report.h"

#include "onecid/conversion.h"

#include <cstdio>

namespace onecid::cli {
namespace {

// Code points that a terminal acts on or that reorder the text around them.
bool IsHidden(std::string_view sequence)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(sequence[i]); };
    switch (sequence.size()) {
    case 1:
        return byte(0) < 0x20 || byte(0) == 0x7F;
    case 2:
        return byte(0) == 0xC2 && byte(1) < 0xA0; // U+0080-U+009F
    case 3:
        // U+202A-U+202E (embeddings, overrides), U+2066-U+2069 (isolates).
        return byte(0) == 0xE2
            && ((byte(1) == 0x80 && byte(2) >= 0xAA && byte(2) <= 0xAE)
                || (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9));
    default:
        return false;
    }
}

} // namespace

std::size_t WriteShownInput(std::string_view input, char *out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    char *o = out;
    for (std::size_t shown = 0; shown < kShownCharacters && !input.empty(); ++shown) {
        std::size_t length = onecid::Utf8SequenceLength(input);
        const bool escaped = length == 0 || IsHidden(input.substr(0, length));
        if (length == 0)
            length = 1;
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(input[i]);
            if (escaped) {
                *o++ = '\\';
                *o++ = 'x';
                *o++ = kHex[byte >> 4];
                *o++ = kHex[byte & 15];
            } else {
                *o++ = static_cast<char>(byte);
            }
        }
        input.remove_prefix(length);
    }
    return static_cast<std::size_t>(o - out);
}

void Reporter::Report(
    const char *unit, std::uint64_t number, const char *what, std::string_view input)
{
    char head[96];
    const int size = std::snprintf(head, sizeof head, "onecid: %s %llu: %s: ", unit,
        static_cast<unsigned long long>(number), what);
    Write(head, size, input);
}

void Reporter::Report(const char *unit, std::uint64_t number, std::uint64_t line, const char *what,
    std::string_view input)
{
    char head[128];
    const int size = std::snprintf(head, sizeof head, "onecid: %s %llu line %llu: %s: ", unit,
        static_cast<unsigned long long>(number), static_cast<unsigned long long>(line), what);
    Write(head, size, input);
}

void Reporter::Write(const char *head, int size, std::string_view input)
{
    reported_ = true;
    err_.Append(head, static_cast<std::size_t>(size));
    char *const o = err_.Reserve(kMaxShownInputSize + 1);
    const std::size_t shown = WriteShownInput(input, o);
    o[shown] = '\n';
    err_.Commit(shown + 1);
}

} // namespace onecid::cli
