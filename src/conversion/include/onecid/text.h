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

/// The most bytes WriteShownInput writes: each character shown may be four bytes, each \xHH.
inline constexpr std::size_t kMaxShownInputSize = kShownCharacters * 4 * 4;

// So that no input can move a terminal's cursor, reorder what it shows or hide a character in it,
// control characters (C0, DEL, C1), invisible ones (format characters such as the byte order
// mark, zero-width spaces, bidirectional marks, overrides, isolates and tags, variation
// selectors, the line and paragraph separators) and bytes of no UTF-8 sequence are escaped.
/// Writes input's first kShownCharacters characters, the unsafe ones as \xHH; returns the size.
std::size_t WriteShownInput(std::string_view input, char *out);

} // namespace onecid
