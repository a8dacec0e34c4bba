#pragma once

#include <cstddef>
#include <string_view>

/// Text as the database holds it, in its own encoding: characters are counted as the server
/// counts them (SQL_ASCII one byte a character), so no cut splits a character and every result is
/// valid text of the database. Call only inside the server: the encoding is the database's.
namespace onecid::postgresql {

/// The bytes of the character that starts text (not empty) in the database's encoding, for the
/// core's positional conversion; a character cut short by the end of the text ends there.
std::size_t DatabaseCharacterSize(std::string_view text);

/// Whether the database's encoding is UTF-8.
bool DatabaseIsUtf8();

/// Whether errors may show text as onecid's reports do: the database's encoding and the
/// client's are UTF-8 (or the client's SQL_ASCII, which takes the bytes as they are). Any other
/// client may have no character for some of it.
bool MessagesTakeUtf8();

/// The most bytes WriteShownOutsideUtf8 writes for `characters` characters: up to four bytes
/// each, each byte escaped.
constexpr std::size_t MaxShownSize(std::size_t characters)
{
    return characters * 4 * 4;
}

/// Writes the first `characters` characters of input for an error message where
/// MessagesTakeUtf8 is false: printable ASCII as it is, and every other character (controls, and
/// everything outside ASCII, whose meaning the message cannot check without a conversion) as \xHH
/// for each of its bytes in the database encoding. The message is then ASCII: valid in the database
/// and in every client encoding. Returns the bytes written.
std::size_t WriteShownOutsideUtf8(std::string_view input, std::size_t characters, char *out);

} // namespace onecid::postgresql
