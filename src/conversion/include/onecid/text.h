#pragma once

#include <cstddef>
#include <cwchar>
#include <string>
#include <string_view>

/// Text helpers that front-ends share.
namespace onecid {

/// The UTF-8 of UTF-16 text; an unpaired surrogate becomes U+FFFD, as UTF-8 has no form for it.
std::string Utf16ToUtf8(std::u16string_view text);
#if WCHAR_MAX <= 0xFFFF
/// The same for wchar_t text where wchar_t is UTF-16 (Windows).
std::string Utf16ToUtf8(std::wstring_view text);
#endif

/// Characters of an input that WriteShownInput shows.
inline constexpr std::size_t kShownCharacters = 80;

/// The most bytes WriteShownInput writes: a shown character may be a three-byte sequence
/// escaped as \xHH for each byte.
inline constexpr std::size_t kMaxShownInputSize = kShownCharacters * 3 * 4;

/// Writes input as a message may show it: its first kShownCharacters characters, with control
/// characters (C0, DEL, C1), bidirectional overrides and isolates, and bytes that start no
/// well-formed UTF-8 sequence written as \xHH for each byte, so that no input can move a
/// terminal's cursor or reorder what it shows. out has room for kMaxShownInputSize bytes;
/// returns the bytes written.
std::size_t WriteShownInput(std::string_view input, char *out);

} // namespace onecid
