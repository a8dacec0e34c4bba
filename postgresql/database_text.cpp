// postgres.h comes before every other server header.
// clang-format off
extern "C" {
#include "postgres.h"
#include "mb/pg_wchar.h"
}
// clang-format on

#include "database_text.h"

#include "onecid/layout.h"

#include <algorithm>
#include <array>

namespace onecid::postgresql {
namespace {

static_assert(MAX_MULTIBYTE_CHAR_LEN == 4, "the buffer sizes count four bytes a character");

// Bytes of the character that starts text (not empty), as the server counts them; a character
// cut short by the end of the text ends there. pg_encoding_mblen reads only the first byte in
// every server encoding.
std::size_t CharacterSize(int encoding, std::string_view text)
{
    if (static_cast<unsigned char>(text[0]) < 0x80)
        return 1;
    const int size = pg_encoding_mblen(encoding, text.data());
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(size, 1)), 1, text.size());
}

// Byte offsets of the first Count characters of a text.
template <std::size_t Count> class Characters {
public:
    explicit Characters(std::string_view text)
    {
        const std::size_t prefix = std::min(text.size(), Count);
        if (std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(prefix),
                [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // ASCII is one byte a character in every server encoding: no table.
            count_ = prefix;
            return;
        }
        decoded_ = true;
        const int encoding = GetDatabaseEncoding();
        std::size_t at = 0;
        for (count_ = 0; count_ < Count && at < text.size(); ++count_) {
            offsets_[count_] = at;
            at += CharacterSize(encoding, text.substr(at));
        }
        offsets_[count_] = at;
    }

    /// The bytes of characters [first, first + size), shortened to the characters there are.
    std::string_view Cut(std::string_view text, std::size_t first, std::size_t size) const
    {
        const std::size_t begin = Offset(std::min(first, count_));
        const std::size_t end = Offset(std::min(first + size, count_));
        return text.substr(begin, end - begin);
    }

private:
    std::size_t Offset(std::size_t character) const
    {
        return decoded_ ? offsets_[character] : character;
    }

    std::array<std::size_t, Count + 1> offsets_ {};
    std::size_t count_ = 0;
    bool decoded_ = false;
};

char *Append(char *out, std::string_view piece)
{
    return std::copy(piece.begin(), piece.end(), out);
}

} // namespace

std::size_t GuidToInternal(std::string_view guid, char *out)
{
    const Characters<layout::kGuidSize> characters(guid);
    char *o = out;
    for (const std::size_t number : layout::kInternalOrder) {
        const layout::Group &group = layout::kGroups[number - 1];
        o = Append(o, characters.Cut(guid, group.guidOffset, group.size));
    }
    return static_cast<std::size_t>(o - out);
}

std::size_t InternalToGuid(std::string_view internal, char *out)
{
    const Characters<layout::kInternalSize> characters(internal);
    char *o = out;
    // The separators are written even between empty pieces.
    for (std::size_t i = 0; i < layout::kGroups.size(); ++i) {
        if (i > 0)
            *o++ = '-';
        const layout::Group &group = layout::kGroups[i];
        o = Append(o, characters.Cut(internal, group.internalOffset, group.size));
    }
    return static_cast<std::size_t>(o - out);
}

bool DatabaseIsUtf8()
{
    return GetDatabaseEncoding() == PG_UTF8;
}

std::size_t WriteShownOutsideUtf8(std::string_view input, std::size_t characters, char *out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const int encoding = GetDatabaseEncoding();
    char *o = out;
    for (std::size_t shown = 0; shown < characters && !input.empty(); ++shown) {
        const auto first = static_cast<unsigned char>(input[0]);
        std::size_t size = CharacterSize(encoding, input);
        // Bytes that make no character of the encoding are shown one at a time.
        if (size > 1
            && pg_encoding_verifymbchar(encoding, input.data(), static_cast<int>(size))
                != static_cast<int>(size))
            size = 1;
        if (first >= 0x20 && first < 0x7F) {
            *o++ = static_cast<char>(first);
        } else {
            for (std::size_t i = 0; i < size; ++i) {
                const auto byte = static_cast<unsigned char>(input[i]);
                *o++ = '\\';
                *o++ = 'x';
                *o++ = kHex[byte >> 4];
                *o++ = kHex[byte & 15];
            }
        }
        input.remove_prefix(size);
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace onecid::postgresql
