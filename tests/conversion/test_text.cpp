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

// The longest text a report can show: characters escaped byte by byte, three bytes each.
TEST(ShownInput, FitsItsBoundAtTheWorst)
{
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += "\xe2\x80\xae"; // U+202E, a right-to-left override
    std::vector<char> out(kMaxShownInputSize);
    const std::size_t size = WriteShownInput(input, out.data());
    std::string expected;
    for (int i = 0; i < 80; ++i)
        expected += "\\xE2\\x80\\xAE";
    EXPECT_EQ(size, kMaxShownInputSize);
    EXPECT_EQ(std::string(out.data(), size), expected);
}

} // namespace
