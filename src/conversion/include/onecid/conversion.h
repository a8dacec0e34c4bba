#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Conversion between the GUID text form and the 1C 8.0 internal identifier form.
///
/// Both operations cut the input by character positions only: they check nothing, change no
/// letter case and never fail. Text is UTF-8; a character is one well-formed UTF-8 sequence, and
/// any byte that does not start one counts as a character of its own, so no cut splits a
/// character and the result is made only of whole pieces of the input (and "-" separators).
namespace onecid {

/// Reorders "g1-g2-g3-g4-g5" (8-4-4-4-12 characters) into "g4g5g3g2g1"; any text is accepted.
std::string GuidToInternalId(std::string_view guid);

/// Reorders "q1q2q3q4q5" (4-12-4-4-8 characters) into "q5-q4-q3-q1-q2"; any text is accepted.
std::string InternalIdToGuid(std::string_view internalId);

/// The most bytes a character takes, in UTF-8 and in every encoding a CharacterSize counts.
inline constexpr std::size_t kMaxCharacterSize = 4;

/// The most bytes either result can take: 32 characters of up to four bytes, and four "-".
inline constexpr std::size_t kMaxResultSize = 32 * kMaxCharacterSize + 4;

/// GuidToInternalId into out, which has room for kMaxResultSize bytes; returns the bytes written.
std::size_t GuidToInternalId(std::string_view guid, char *out);

/// InternalIdToGuid into out, which has room for kMaxResultSize bytes; returns the bytes written.
std::size_t InternalIdToGuid(std::string_view internalId, char *out);

/// The bytes the character that starts text (never empty) takes: at least 1, at most
/// kMaxCharacterSize and text.size(); a result outside those bounds is taken as the nearest one.
/// An ASCII byte is one character (text of ASCII alone is cut without asking).
using CharacterSize = std::size_t (*)(std::string_view text);

/// GuidToInternalId with characters counted by characterSize (a database's own encoding, say;
/// null: UTF-8).
std::size_t GuidToInternalId(std::string_view guid, char *out, CharacterSize characterSize);

/// InternalIdToGuid with characters counted by characterSize.
std::size_t InternalIdToGuid(std::string_view internalId, char *out, CharacterSize characterSize);

/// Length in bytes of the well-formed UTF-8 sequence that starts text, or 0 if none starts there
/// (no overlong forms, no surrogates, nothing above U+10FFFF) or text is empty.
std::size_t Utf8SequenceLength(std::string_view text);

} // namespace onecid
