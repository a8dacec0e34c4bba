/*
 * Pins down both conversions as cuts at fixed character positions, with literal cases first and
 * general properties after. The GUID direction takes characters 0-7, 9-12, 14-17, 19-22 and 24-35
 * and joins them as fourth, fifth, third, second, first. The other direction takes 0-3, 4-15,
 * 16-19, 20-23 and 24-31 and writes them as fifth, fourth, third, first, second with dashes
 * between. Text of a wrong length or shape still gives a result. Because positions count
 * characters and not bytes, sequence lengths and a caller's own encoding are tested here too.
 */
#include "onecid/conversion.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

using onecid::GuidToInternalId;
using onecid::InternalIdToGuid;

namespace {

// The texts are std::string because some hold a NUL; those are built with an explicit length, as a
// plain literal would end at it.
struct Case {
    const char *name;
    std::string input;
    std::string expected;
};

// GoogleTest finds this by argument type and prints the name in place of the raw bytes, which need
// not be valid text.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// The result becomes part of the test's name, so case names must be unique within a suite and use
// only letters and digits.
std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

class GuidToInternal : public testing::TestWithParam<Case> { };
class InternalToGuid : public testing::TestWithParam<Case> { };

TEST_P(GuidToInternal, Converts)
{
    EXPECT_EQ(GuidToInternalId(GetParam().input), GetParam().expected);
}

TEST_P(InternalToGuid, Converts)
{
    EXPECT_EQ(InternalIdToGuid(GetParam().input), GetParam().expected);
}

// With a leading brace each cut falls one character early: 0-7 is "{a837003", 9-12 "-488", 14-17
// "-94c", 19-22 "-11d" and 24-35 "-f4f79f2cc0e", while the closing "1}" lies past the last cut. In
// "a8370030-48" only 0-7 and 9-10 exist, which gives "48" and then "a8370030".
INSTANTIATE_TEST_SUITE_P(Facts, GuidToInternal,
    testing::Values(Case { "Sample", "a8370030-4881-94cd-11d9-f4f79f2cc0e1",
                        "11d9f4f79f2cc0e194cd4881a8370030" },
        Case { "UpperCaseKept", "A8370030-4881-94CD-11D9-F4F79F2CC0E1",
            "11D9F4F79F2CC0E194CD4881A8370030" },
        Case { "Empty", "", "" }, Case { "ShortKeepsPiecesThatExist", "a8370030-48", "48a8370030" },
        Case { "SeparatorsNeverRead", "a8370030x4881x94cdx11d9xf4f79f2cc0e1",
            "11d9f4f79f2cc0e194cd4881a8370030" },
        Case { "BracesShiftEveryCut", "{a8370030-4881-94cd-11d9-f4f79f2cc0e1}",
            "-11d-f4f79f2cc0e-94c-488{a837003" },
        Case { "TrailingIgnored", "a8370030-4881-94cd-11d9-f4f79f2cc0e1ffff",
            "11d9f4f79f2cc0e194cd4881a8370030" },
        Case { "NoTrimming", " a8370030-4881-94cd-11d9-f4f79f2cc0e",
            "-11d-f4f79f2cc0e-94c-488 a837003" },
        // Two-byte letters count as one character each, so the cuts fall between them.
        Case { "CyrillicCountsCharacters", "жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя",
            "ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж" },
        Case { "FourByteCharacter", "\U0001F600aaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee",
            "ddddeeeeeeeeeeeeccccbbbb\U0001F600aaaaaaa" },
        // Bytes outside any well-formed sequence are characters of their own and come out as they
        // went in: a lone continuation byte, a truncated lead, an overlong form, a surrogate.
        Case { "InvalidBytesKept", "\x80\xC3\xE0\x80\xC0\xAF\xED\xA0-\x80\x80\x80\x80-",
            "\x80\x80\x80\x80\x80\xC3\xE0\x80\xC0\xAF\xED\xA0" },
        Case { "NulIsACharacter", std::string("\0a370030-4881-94cd-11d9-f4f79f2cc0e1", 36),
            std::string("11d9f4f79f2cc0e194cd4881\0a370030", 32) }),
    caseName);

// The four dashes are written even when pieces are empty: "11d9f4f79f" fills only the first two
// pieces, so three dashes come before "11d9". The truncated case splits its literals because a hex
// escape would otherwise swallow the "bc" that follows.
INSTANTIATE_TEST_SUITE_P(Facts, InternalToGuid,
    testing::Values(Case { "Sample", "11d9f4f79f2cc0e194cd4881a8370030",
                        "a8370030-4881-94cd-11d9-f4f79f2cc0e1" },
        Case { "UpperCaseKept", "11D9F4F79F2CC0E194CD4881A8370030",
            "A8370030-4881-94CD-11D9-F4F79F2CC0E1" },
        Case { "EmptyGivesSeparators", "", "----" },
        Case { "ShortKeepsPiecesThatExist", "11d9f4f79f", "---11d9-f4f79f" },
        Case { "TrailingIgnored", "11d9f4f79f2cc0e194cd4881a8370030ff",
            "a8370030-4881-94cd-11d9-f4f79f2cc0e1" },
        Case { "CyrillicCountsCharacters", "ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж",
            "жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя" },
        // A truncated three-byte sequence is two characters, not a cut through one character.
        Case { "TruncatedSequenceIsTwoCharacters",
            "\xE2\x82"
            "bcdefghijklmnopqrstuvwxyz01234",
            "xyz01234-tuvw-pqrs-\xE2\x82"
            "bc-defghijklmno" }),
    caseName);

// The length is the expected return value, 0 where the bytes do not begin with a complete
// well-formed sequence.
struct Sequence {
    const char *name;
    std::string bytes;
    std::size_t length;
};

void PrintTo(const Sequence &s, std::ostream *os)
{
    *os << s.name;
}

class Utf8Sequence : public testing::TestWithParam<Sequence> { };

TEST_P(Utf8Sequence, Length)
{
    EXPECT_EQ(onecid::Utf8SequenceLength(GetParam().bytes), GetParam().length);
}

// The cases sit on both sides of each limit: ED 9F BF is U+D7FF and ED A0 80 the surrogate U+D800;
// F4 8F BF BF is U+10FFFF and F4 90 80 80 would be U+110000. Overlong forms encode a value that
// fits fewer bytes, as C1 BF does for U+007F.
INSTANTIATE_TEST_SUITE_P(Facts, Utf8Sequence,
    testing::Values(Sequence { "Ascii", "a", 1 }, Sequence { "Nul", std::string(1, '\0'), 1 },
        Sequence { "TwoBytes", "\xC2\x80", 2 }, Sequence { "OverlongTwoBytes", "\xC1\xBF", 0 },
        Sequence { "ThreeBytes", "\xE2\x82\xAC", 3 },
        Sequence { "OverlongThreeBytes", "\xE0\x9F\xBF", 0 },
        Sequence { "Surrogate", "\xED\xA0\x80", 0 },
        Sequence { "LastBeforeSurrogates", "\xED\x9F\xBF", 3 },
        Sequence { "FourBytes", "\xF0\x9F\x98\x80", 4 },
        Sequence { "OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0 },
        Sequence { "LastCodePoint", "\xF4\x8F\xBF\xBF", 4 },
        Sequence { "AboveLastCodePoint", "\xF4\x90\x80\x80", 0 },
        Sequence { "LoneContinuation", "\x80", 0 }, Sequence { "Truncated", "\xE2\x82", 0 },
        Sequence { "InvalidLead", "\xFF", 0 }),
    [](const testing::TestParamInfo<Sequence> &info) { return std::string(info.param.name); });

TEST(Conversion, CutsNeverSplitACharacterAndLoseNoByte)
{
    // 40 three-byte characters: every piece must be a whole number of them.
    std::string euros;
    for (int i = 0; i < 40; ++i)
        euros += "\u20AC";
    const std::string internal = GuidToInternalId(euros);
    // 32 characters are kept, 96 bytes; the four at the separator positions and those after the
    // 36th are dropped. The way back adds four one-byte dashes, 100 in all.
    EXPECT_EQ(internal.size(), 32u * 3);
    EXPECT_EQ(InternalIdToGuid(internal).size(), 32u * 3 + 4);
    EXPECT_EQ(InternalIdToGuid(euros).size(), 32u * 3 + 4);
}

TEST(Conversion, LongestResultFillsTheBufferExactly)
{
    // Four-byte characters throughout: the worst case the buffer overloads must hold.
    std::string faces;
    for (int i = 0; i < 40; ++i)
        faces += "\U0001F600";
    // The extra byte is a guard: it must still be '#' afterwards, so the call may write neither
    // past the limit nor a terminating NUL. The limit is 32 * 4 + 4 = 132 bytes.
    std::string buffer(onecid::kMaxResultSize + 1, '#');
    EXPECT_EQ(onecid::InternalIdToGuid(faces, buffer.data()), onecid::kMaxResultSize);
    EXPECT_EQ(buffer.back(), '#');
    EXPECT_EQ(buffer.substr(0, onecid::kMaxResultSize), InternalIdToGuid(faces));
    EXPECT_EQ(onecid::GuidToInternalId(faces, buffer.data()), 32u * 4);
}

// An encoding of two bytes for every non-ASCII character (as EUC-KR or GBK), however the bytes
// would read as UTF-8; a lead byte at the end of the text is cut short there.
std::size_t TwoByteCharacterSize(std::string_view text)
{
    // The text must not be empty. The cast matters where char is signed: 0xE2 would be negative
    // and pass for ASCII. A lone "\xB0" gives 1, so the size never runs past the end.
    return static_cast<unsigned char>(text[0]) < 0x80 ? 1 : std::min<std::size_t>(2, text.size());
}

TEST(Conversion, CountsCharactersAsTheGivenEncodingDoes)
{
    // "\xE2\x82" is one character here, not a truncated UTF-8 sequence of two bytes.
    const std::string guid = "a837003\xE2\x82-4881-94cd-11d9-f4f79f2cc0e\xB0";
    char out[onecid::kMaxResultSize];
    // E2 82 is the eighth character of the first group, which is therefore nine bytes long, and
    // the final B0 is the twelfth of the last group.
    EXPECT_EQ(std::string(out, onecid::GuidToInternalId(guid, out, TwoByteCharacterSize)),
        "11d9f4f79f2cc0e\xB0"
        "94cd4881a837003\xE2\x82");
    // Four characters in five bytes, so they all fit the first piece and the last one is empty.
    // Counted as UTF-8, B0 and 81 would be two characters and the "9" would move behind the last
    // dash.
    const std::string internal = "\xB0\x81"
                                 "1d9";
    EXPECT_EQ(std::string(out, onecid::InternalIdToGuid(internal, out, TwoByteCharacterSize)),
        "---" + internal + "-");
}

TEST(Conversion, VeryLongInputUsesOnlyItsStart)
{
    const std::string tail(10'000'000, 'z');
    EXPECT_EQ(GuidToInternalId("a8370030-4881-94cd-11d9-f4f79f2cc0e1" + tail),
        "11d9f4f79f2cc0e194cd4881a8370030");
    EXPECT_EQ(InternalIdToGuid("11d9f4f79f2cc0e194cd4881a8370030" + tail),
        "a8370030-4881-94cd-11d9-f4f79f2cc0e1");
}

class RoundTrip : public testing::Test {
protected:
    // Digits of both letter cases are drawn, so a round trip also shows that case is kept.
    std::string randomHex(std::size_t n)
    {
        static constexpr std::string_view digits = "0123456789abcdefABCDEF";
        std::uniform_int_distribution<std::size_t> pick(0, digits.size() - 1);
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s += digits[pick(rng)];
        return s;
    }
    // The fixture is built anew for each test, so both start from the same seed.
    std::mt19937 rng { 20261222 };
};

TEST_F(RoundTrip, GuidThroughInternalAndBack)
{
    for (int i = 0; i < 10'000; ++i) {
        // The dashes stand exactly where the cuts skip a character, so dropping them loses nothing
        // and the way back restores them.
        const std::string guid = randomHex(8) + "-" + randomHex(4) + "-" + randomHex(4) + "-"
            + randomHex(4) + "-" + randomHex(12);
        const std::string internal = GuidToInternalId(guid);
        ASSERT_EQ(internal.size(), 32u) << guid;
        ASSERT_EQ(InternalIdToGuid(internal), guid);
    }
}

TEST_F(RoundTrip, InternalThroughGuidAndBack)
{
    for (int i = 0; i < 10'000; ++i) {
        const std::string internal = randomHex(32);
        // This order works for any 32 characters, since the dashes added on the way out are the
        // ones skipped on the way back.
        ASSERT_EQ(GuidToInternalId(InternalIdToGuid(internal)), internal);
    }
}

} // namespace
