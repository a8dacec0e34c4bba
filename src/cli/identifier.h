#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

/// Recognising and writing the identifier shapes that `onecid` reads and writes.
namespace onecid::cli {

enum class Form { Guid, Internal };

/// How a recognised identifier is written.
enum class OutputForm { Other, Guid, Internal, MsSql, Pg };

enum class LetterCase { AsTyped, Upper, Lower };

/// An identifier found in the input: its form and its bare text (36 or 32 characters).
struct Identifier {
    Form form;
    std::string_view text;
};

constexpr std::size_t kGuidSize = 36;
constexpr std::size_t kInternalSize = 32;
/// Enough room for any identifier written by WriteIdentifier.
constexpr std::size_t kMaxIdentifierSize = 36;
/// Enough room for any line written by WriteInfo.
constexpr std::size_t kMaxInfoSize = 320;

namespace detail {
constexpr std::array<unsigned char, 256> MakeClassTable()
{
    std::array<unsigned char, 256> table {};
    for (int c = '0'; c <= '9'; ++c)
        table[c] = 3;
    for (int c = 'a'; c <= 'f'; ++c)
        table[c] = table[c - 'a' + 'A'] = 3;
    for (int c = 'g'; c <= 'z'; ++c)
        table[c] = table[c - 'a' + 'A'] = 2;
    table['_'] = 2;
    return table;
}
// Bit 0: hexadecimal digit; bit 1: ASCII letter, digit or underscore.
inline constexpr std::array<unsigned char, 256> kClass = MakeClassTable();
} // namespace detail

inline bool IsHexDigit(char c)
{
    return detail::kClass[static_cast<unsigned char>(c)] & 1;
}
inline bool IsWordChar(char c)
{
    return detail::kClass[static_cast<unsigned char>(c)] & 2;
}
inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

/// True for exactly 32 hexadecimal digits at p.
bool IsHex32(const char *p);
/// True for 8-4-4-4-12 hexadecimal digits separated by "-" at p (36 characters).
bool IsGuid36(const char *p);

inline bool IsBareGuid(std::string_view s)
{
    return s.size() == kGuidSize && IsGuid36(s.data());
}
inline bool IsBareInternal(std::string_view s)
{
    return s.size() == kInternalSize && IsHex32(s.data());
}

/// Writes the 32-character internal form of the 36-character GUID text at guid.
void ShuffleToInternal(const char *guid, char *out);
/// Writes the 36-character GUID text of the 32-character internal form at internal.
void ShuffleToGuid(const char *internal, char *out);

void ApplyCase(char *begin, char *end, LetterCase letterCase);

/// Recognises a whole input in one of the accepted shapes; blanks around it are ignored.
std::optional<Identifier> RecogniseShape(std::string_view input);

/// Writes id in the given form and letter case; returns the number of characters written.
std::size_t WriteIdentifier(Identifier id, OutputForm form, LetterCase letterCase, char *out);

/// Writes the labelled description of id (both forms, literals, version, variant, time, node).
std::size_t WriteInfo(Identifier id, LetterCase letterCase, char *out);

} // namespace onecid::cli
