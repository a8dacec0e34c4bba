#pragma once
// Stands in for the command-line tool's report.h until it provides WriteShownInput.

#include "onecid/conversion.h"

#include <cstddef>
#include <string_view>

namespace onecid::cli {

constexpr std::size_t kShownCharacters = 80;
constexpr std::size_t kMaxShownInputSize = kShownCharacters * 4;

/// The input cut and escaped as onecid's reports show it; returns the bytes written.
inline std::size_t WriteShownInput(std::string_view input, char *out)
{
    const char hex[] = "0123456789ABCDEF";
    char *const start = out;
    for (std::size_t shown = 0; shown < kShownCharacters && !input.empty(); ++shown) {
        const std::size_t length = onecid::Utf8SequenceLength(input);
        const auto byte = static_cast<unsigned char>(input[0]);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = hex[byte >> 4];
            *out++ = hex[byte & 15];
            input.remove_prefix(1);
        } else {
            for (std::size_t i = 0; i < length; ++i)
                *out++ = input[i];
            input.remove_prefix(length);
        }
    }
    return static_cast<std::size_t>(out - start);
}

} // namespace onecid::cli
