// postgres.h comes before every other server header.
// clang-format off
extern "C" {
#include "postgres.h"
#include "mb/pg_wchar.h"
}
// clang-format on

#include "database_text.h"

#include <algorithm>

namespace onecid::postgresql {
namespace {

static_assert(MAX_MULTIBYTE_CHAR_LEN == 4, "the buffer sizes count four bytes a character");

// Bytes of the character that starts text (not empty), as the server counts them; a character
// cut short by the end of the text ends there. pg_encoding_mblen reads only the first byte in
// every server encoding. A value that the server holds is valid in its encoding and so ends on a
// character; only a slice read for its first characters (onecid.cpp) ends inside one, past the
// characters it was read for. The bound is for that cut and for a damaged value: counted at its
// full size, a cut character would take the offsets past the text's end, and the cut there
// throws, which no C++ exception may do inside the server.
std::size_t CharacterSize(int encoding, std::string_view text)
{
    if (static_cast<unsigned char>(text[0]) < 0x80)
        return 1;
    const int size = pg_encoding_mblen(encoding, text.data());
    return std::min(static_cast<std::size_t>(std::max(size, 1)), text.size());
}

} // namespace

std::size_t DatabaseCharacterSize(std::string_view text)
{
    return CharacterSize(GetDatabaseEncoding(), text);
}

bool DatabaseIsUtf8()
{
    return GetDatabaseEncoding() == PG_UTF8;
}

bool MessagesTakeUtf8()
{
    const int client = pg_get_client_encoding();
    return DatabaseIsUtf8() && (client == PG_UTF8 || client == PG_SQL_ASCII);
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
