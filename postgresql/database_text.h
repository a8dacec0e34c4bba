#pragma once

#include <cstddef>
#include <string_view>

/// Text as the database holds it, in its own encoding: characters are counted as the server
/// counts them (SQL_ASCII one byte a character), so no cut splits a character and every result is
/// valid text of the database. Call only inside the server: the encoding is the database's.
namespace onecid::postgresql {

/// The most bytes a positional result takes: 32 characters of up to four bytes, and four "-".
inline constexpr std::size_t kMaxPositionalSize = 32 * 4 + 4;

/// Reorders the characters of "g1-g2-g3-g4-g5" (8-4-4-4-12) into "g4g5g3g2g1"; any text.
std::size_t GuidToInternal(std::string_view guid, char *out);

/// Reorders the characters of "q1q2q3q4q5" (4-12-4-4-8) into "q5-q4-q3-q1-q2"; any text.
std::size_t InternalToGuid(std::string_view internal, char *out);

/// Whether the database's encoding is UTF-8, where errors show text as onecid's reports do.
bool DatabaseIsUtf8();

/// The most bytes WriteShownOutsideUtf8 writes for `characters` characters: up to four bytes
/// each, each byte escaped.
constexpr std::size_t MaxShownSize(std::size_t characters)
{
    return characters * 4 * 4;
}

/// Writes the first `characters` characters of input for an error message in a database that is
/// not UTF-8: printable ASCII as it is, and every other character (controls, and everything
/// outside ASCII, whose meaning the message cannot check without a conversion) as \xHH for each of
/// its bytes in the database encoding. The message is then ASCII: valid in the database and in
/// every client encoding. Returns the bytes written.
std::size_t WriteShownOutsideUtf8(std::string_view input, std::size_t characters, char *out);

} // namespace onecid::postgresql
