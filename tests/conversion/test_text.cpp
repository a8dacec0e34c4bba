// The text helpers that front-ends share: UTF-16 to UTF-8, and input as a message shows it.
#include "onecid/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace onecid;

struct Utf16Case {
    std::u16string utf16;
    std::string utf8;
};

class Utf16 : public testing::TestWithParam<Utf16Case> { };

TEST_P(Utf16, BecomesUtf8)
{
    EXPECT_EQ(Utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Text, Utf16,
    testing::Values(Utf16Case { u"", "" }, Utf16Case { u"a8370030-4881", "a8370030-4881" },
        Utf16Case { u"Ссылка", "Ссылка" },
        Utf16Case { u"\u00e9\u07ff\u0800\uffff", "é\u07ff\u0800\uffff" },
        // A surrogate pair is one character of four bytes.
        Utf16Case { u"\U0001D400", "\xf0\x9d\x90\x80" },
        Utf16Case { u"\U0010FFFF", "\xf4\x8f\xbf\xbf" },
        // An unpaired surrogate has no UTF-8: U+FFFD, and what follows is kept.
        Utf16Case { std::u16string { 0xD835, u'x' }, "\xef\xbf\xbdx" },
        Utf16Case { std::u16string { u'x', 0xDC00 }, "x\xef\xbf\xbd" },
        Utf16Case { std::u16string { 0xDC00, 0xD835 }, "\xef\xbf\xbd\xef\xbf\xbd" },
        Utf16Case { std::u16string { 0xD835 }, "\xef\xbf\xbd" }));

struct ShownCase {
    std::string input;
    std::string shown;
};

class Shown : public testing::TestWithParam<ShownCase> { };

TEST_P(Shown, EscapesWhatActsOnATerminalOrShowsNothing)
{
    std::vector<char> out(kMaxShownInputSize);
    EXPECT_EQ(
        std::string(out.data(), WriteShownInput(GetParam().input, out.data())), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Text, Shown,
    testing::Values(ShownCase { "", "" }, ShownCase { "\x1b[31mx\x7f", "\\x1B[31mx\\x7F" },
        ShownCase { "\xc2\x85\xff\xe2\x80", "\\xC2\\x85\\xFF\\xE2\\x80" },
        // Bidirectional overrides, isolates and marks.
        ShownCase { "a\xe2\x80\xae"
                    "b\xe2\x81\xa6\xe2\x80\x8f\xd8\x9c",
            "a\\xE2\\x80\\xAEb\\xE2\\x81\\xA6\\xE2\\x80\\x8F\\xD8\\x9C" },
        // The byte order mark, zero-width space and word joiner, soft hyphen, a variation
        // selector, the line and paragraph separators, a tag.
        ShownCase { "\xef\xbb\xbf"
                    "a8370030",
            "\\xEF\\xBB\\xBF"
            "a8370030" },
        ShownCase { "\xe2\x80\x8b\xe2\x81\xa0\xc2\xad\xef\xb8\x8f",
            "\\xE2\\x80\\x8B\\xE2\\x81\\xA0\\xC2\\xAD\\xEF\\xB8\\x8F" },
        ShownCase { "\xe2\x80\xa8\xe2\x80\xa9\xf3\xa0\x81\x81",
            "\\xE2\\x80\\xA8\\xE2\\x80\\xA9\\xF3\\xA0\\x81\\x81" },
        // What shows stays: letters of any script, blanks of any width, the neighbours of the
        // ranges escaped.
        ShownCase { "\xc3\xa9\xd0\xa1\xc2\xa0\xe2\x80\xaf\xe2\x80\xa7\xe2\x82\xac\xf0\x9d\x90\x80",
            "\xc3\xa9\xd0\xa1\xc2\xa0\xe2\x80\xaf\xe2\x80\xa7\xe2\x82\xac\xf0\x9d\x90\x80" }));

// The longest text a report can show: characters escaped byte by byte, four bytes each.
TEST(ShownInput, FitsItsBoundAtTheWorst)
{
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += "\xf3\xa0\x81\x81"; // U+E0041, a tag, which shows nothing
    std::vector<char> out(kMaxShownInputSize);
    const std::size_t size = WriteShownInput(input, out.data());
    std::string expected;
    for (int i = 0; i < 80; ++i)
        expected += "\\xF3\\xA0\\x81\\x81";
    EXPECT_EQ(size, kMaxShownInputSize);
    EXPECT_EQ(std::string(out.data(), size), expected);
}

} // namespace
