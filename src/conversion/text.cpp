// Text helpers that front-ends share: UTF-16 to UTF-8, and input as a message may show it.
#include "onecid/text.h"

#include "onecid/conversion.h"

namespace onecid {
namespace {

// Code points that draw nothing but can act or hide: the format characters (category Cf: the
// byte order mark, zero-width spaces and joiners, bidirectional marks, embeddings, overrides and
// isolates, the tags), the other default-ignorable ones (variation selectors, fillers) and the
// line and paragraph separators. Sorted ranges, first and last.
constexpr char32_t kInvisible[][2] = { { 0x00AD, 0x00AD }, { 0x034F, 0x034F }, { 0x0600, 0x0605 },
    { 0x061C, 0x061C }, { 0x06DD, 0x06DD }, { 0x070F, 0x070F }, { 0x0890, 0x0891 },
    { 0x08E2, 0x08E2 }, { 0x115F, 0x1160 }, { 0x17B4, 0x17B5 }, { 0x180B, 0x180F },
    { 0x200B, 0x200F }, { 0x2028, 0x202E }, { 0x2060, 0x206F }, { 0x3164, 0x3164 },
    { 0xFE00, 0xFE0F }, { 0xFEFF, 0xFEFF }, { 0xFFA0, 0xFFA0 }, { 0xFFF0, 0xFFFB },
    { 0x110BD, 0x110BD }, { 0x110CD, 0x110CD }, { 0x13430, 0x1343F }, { 0x1BCA0, 0x1BCA3 },
    { 0x1D173, 0x1D17A }, { 0xE0000, 0xE0FFF } };

// The code point of a well-formed UTF-8 sequence.
char32_t CodePoint(std::string_view sequence)
{
    const auto byte = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
    };
    static constexpr char32_t kLeadBits[] = { 0, 0x7F, 0x1F, 0x0F, 0x07 };
    char32_t c = byte(0) & kLeadBits[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i)
        c = c << 6 | (byte(i) & 0x3F);
    return c;
}

// Code points that a terminal acts on (C0, DEL, C1) or that show nothing.
bool IsHidden(std::string_view sequence)
{
    const char32_t c = CodePoint(sequence);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    for (const auto &range : kInvisible)
        if (c <= range[1])
            return c >= range[0];
    return false;
}

// Code units of any 16-bit character type, as UTF-16.
template <class Char> std::string FromUtf16(std::basic_string_view<Char> text)
{
    std::string utf8;
    // One byte per unit is exact for ASCII; other text makes the string grow.
    utf8.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = static_cast<char16_t>(text[i]);
        // A high surrogate as the last unit has no partner to read and falls through to the
        // replacement below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The low half is used up
                // here, so the index skips it.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // Joined pairs are above U+FFFF by now, so only unpaired surrogates match and become the
        // replacement character.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Four, six and six bits: U+20AC becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

} // namespace

std::string Utf16ToUtf8(std::u16string_view text)
{
    return FromUtf16(text);
}

#if WCHAR_MAX <= 0xFFFF
// Only where wchar_t is 16 bits wide, so that its units can be read as UTF-16.
std::string Utf16ToUtf8(std::wstring_view text)
{
    return FromUtf16(text);
}
#endif

// Writes no terminator and checks no bound: out needs room for 12 bytes per shown character, the
// cost of a hidden three-byte sequence with each byte escaped as four. Input beyond
// kShownCharacters is dropped without a mark.
std::size_t WriteShownInput(std::string_view input, char *out)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    char *o = out;
    for (std::size_t shown = 0; shown < kShownCharacters && !input.empty(); ++shown) {
        std::size_t length = Utf8SequenceLength(input);
        const bool escaped = length == 0 || IsHidden(input.substr(0, length));
        // A malformed byte counts as one character, and reading resumes at the next byte.
        if (length == 0)
            length = 1;
        for (std::size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<unsigned char>(input[i]);
            // Escaping covers the whole sequence byte by byte: U+202E comes out as \xE2\x80\xAE, a
            // lone 0xFF as \xFF.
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

} // namespace onecid
