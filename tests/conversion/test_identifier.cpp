// The core's public API for whole identifiers: shapes to the identifier, its forms, the 16 bytes
// of its reference and its description.
#include "onecid/description.h"
#include "onecid/identifier.h"

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using namespace onecid;

const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
const std::string I = "11d9f4f79f2cc0e194cd4881a8370030";
// The reference of G and I, byte by byte.
const Reference kRef { { 0x11, 0xd9, 0xf4, 0xf7, 0x9f, 0x2c, 0xc0, 0xe1, 0x94, 0xcd, 0x48, 0x81,
    0xa8, 0x37, 0x00, 0x30 } };

// For input that must not be recognised, text is left empty and is not compared.
struct Shape {
    std::string input;
    std::optional<Form> form; ///< none: not recognised
    std::string text; ///< the bare identifier found
};

class Shapes : public testing::TestWithParam<Shape> { };

TEST_P(Shapes, AreRecognisedToTheBareIdentifier)
{
    const Shape &s = GetParam();
    const std::optional<Identifier> id = Recognise(s.input);
    ASSERT_EQ(id.has_value(), s.form.has_value()) << s.input;
    if (!id)
        return;
    EXPECT_EQ(id->form(), *s.form);
    EXPECT_EQ(id->text(), s.text);
    // The text found lies within the input, so that its forms can be written from there.
    EXPECT_GE(id->text().data(), s.input.data());
    EXPECT_LE(id->text().data() + id->text().size(), s.input.data() + s.input.size());
    EXPECT_EQ(ToReference(*id), kRef);
}

INSTANTIATE_TEST_SUITE_P(Core, Shapes,
    testing::Values(Shape { G, Form::Guid, G }, Shape { I, Form::Internal, I },
        Shape { " \t{" + G + "}\t ", Form::Guid, G }, Shape { "URN:uuid:" + G, Form::Guid, G },
        Shape { "0X" + I, Form::Internal, I }, Shape { "\\x" + I, Form::Internal, I },
        Shape { "\\\\x" + I, Form::Internal, I }, Shape { "guid'" + G + "'", Form::Guid, G },
        Shape { "\\\\\\x" + I, std::nullopt, "" }, Shape { "\\0x" + I, std::nullopt, "" },
        Shape { "guid'" + I + "'", std::nullopt, "" }, Shape { "30456:" + G, Form::Guid, G },
        Shape { "e1c://server/base/#e1cib/data/Catalog.Items?ref=" + I, Form::Internal, I },
        Shape { "", std::nullopt, "" }, Shape { I + "0", std::nullopt, "" },
        Shape { "{" + G, std::nullopt, "" }, Shape { "1:0x" + I, std::nullopt, "" },
        Shape { "http://host/x?ref=" + I, std::nullopt, "" },
        Shape { "a8370030x4881-94cd-11d9-f4f79f2cc0e1", std::nullopt, "" },
        // A table number has digits.
        Shape { ":" + G, std::nullopt, "" }, Shape { ":" + I, std::nullopt, "" },
        // Blanks are also the Unicode space separators (no-break space, thin space, ideographic
        // space, ...), not the invisible format characters.
        Shape { "\xc2\xa0" + G + "\xe3\x80\x80", Form::Guid, G },
        Shape { "\xe2\x80\x89\t" + I + "\xe2\x80\xaf\xe1\x9a\x80\xe2\x81\x9f", Form::Internal, I },
        Shape { "\xe2\x80\x8a{" + G + "}\xe2\x80\x80", Form::Guid, G },
        Shape { "\xe2\x80\x8b" + G, std::nullopt, "" },
        Shape { G + "\xef\xbb\xbf", std::nullopt, "" }, Shape { "\xc2" + G, std::nullopt, "" },
        // A blank's first bytes before a character that does not continue it.
        Shape { "\xe2\x80" + G, std::nullopt, "" },
        Shape { G
                + "\xe2\x80"
                  "0",
            std::nullopt, "" },
        Shape { G + "\xa0", std::nullopt, "" },
        // The prefixes in any letter case.
        Shape { "GUID'" + G + "'", Form::Guid, G }, Shape { "\\X" + I, Form::Internal, I },
        Shape { "E1CIB/DATA/Catalog.Items?REF=" + I, Form::Internal, I },
        Shape { "E1C://Server/Base/#E1cib/data/Catalog.Items?Ref=" + I, Form::Internal, I },
        Shape { "e1c://server/base/e1cib/data/Catalog.Items?ref=" + I, std::nullopt, "" }));

TEST(Identifiers, AreMadeOnlyOfATextOfTheirSize)
{
    EXPECT_EQ(Identifier(Form::Guid, G).text(), G);
    EXPECT_THROW(Identifier(Form::Guid, I), std::invalid_argument);
    EXPECT_THROW(Identifier(Form::Internal, G), std::invalid_argument);
    EXPECT_THROW(Identifier(Form::Internal, ""), std::invalid_argument);
}

// Whether an identifier can be made from, or recognised in, a Text (a temporary when not a
// reference).
template <class Text> constexpr bool kRecognisable = requires
{
    Recognise(std::declval<Text>());
};
template <class Text> constexpr bool kIdentifiable = requires
{
    Identifier(Form::Guid, std::declval<Text>());
};
template <class Text> constexpr bool kReadable = requires(std::array<char, kInternalSize> &buffer)
{
    ReadForm(std::declval<Text>(), InputForm::Guid, buffer);
};

// An identifier would point into a string destroyed at the end of the statement.
static_assert(
    !kRecognisable<std::string> && !kIdentifiable<std::string> && !kReadable<std::string>);
static_assert(
    kRecognisable<
        const std::string &> && kIdentifiable<std::string &> && kReadable<const std::string &>);
static_assert(
    kRecognisable<const char
            *> && kRecognisable<std::string_view> && kIdentifiable<const char *> && kReadable<std::string_view>);

struct Written {
    OutputForm form;
    LetterCase letterCase;
    // Empty for OutputForm::Other, whose result depends on the text it starts from, so the test
    // works it out.
    std::string expected;
};

class Forms : public testing::TestWithParam<Written> { };

// Each form from either text and from the reference bytes.
TEST_P(Forms, AreTheSameFromEitherTextAndFromTheReference)
{
    const Written &w = GetParam();
    const std::string upperGuid = "A8370030-4881-94CD-11D9-F4F79F2CC0E1";
    for (const Identifier id : { Identifier { Form::Guid, G }, Identifier { Form::Internal, I } }) {
        const std::string expected
            = w.form == OutputForm::Other ? (id.form() == Form::Guid ? I : G) : w.expected;
        EXPECT_EQ(ToString(id, w.form, w.letterCase), expected);
    }
    if (w.form != OutputForm::Other) {
        char out[kMaxIdentifierSize];
        EXPECT_EQ(std::string(out, WriteReference(kRef, w.form, w.letterCase, out)), w.expected);
    }
    // As typed keeps the input's letters.
    if (w.form == OutputForm::Guid && w.letterCase == LetterCase::AsTyped) {
        EXPECT_EQ(ToString({ Form::Guid, upperGuid }, w.form, w.letterCase), upperGuid);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, Forms,
    testing::Values(Written { OutputForm::Other, LetterCase::AsTyped, "" },
        Written { OutputForm::Guid, LetterCase::AsTyped, G },
        Written { OutputForm::Guid, LetterCase::Upper, "A8370030-4881-94CD-11D9-F4F79F2CC0E1" },
        Written { OutputForm::Internal, LetterCase::AsTyped, I },
        Written { OutputForm::Internal, LetterCase::Upper, "11D9F4F79F2CC0E194CD4881A8370030" },
        // The literals have a letter case of their own, unless one is asked for.
        Written { OutputForm::MsSql, LetterCase::AsTyped, "0x11D9F4F79F2CC0E194CD4881A8370030" },
        Written { OutputForm::Pg, LetterCase::AsTyped, "\\x11d9f4f79f2cc0e194cd4881a8370030" },
        Written { OutputForm::MsSql, LetterCase::Lower, "0x11d9f4f79f2cc0e194cd4881a8370030" },
        Written { OutputForm::Pg, LetterCase::Upper, "\\x11D9F4F79F2CC0E194CD4881A8370030" },
        // SQL Server's text of the reference: upper case unless lower is asked for.
        Written { OutputForm::UniqueIdentifier, LetterCase::AsTyped,
            "F7F4D911-2C9F-E1C0-94CD-4881A8370030" },
        Written { OutputForm::UniqueIdentifier, LetterCase::Lower,
            "f7f4d911-2c9f-e1c0-94cd-4881a8370030" }));

struct Read {
    std::string input;
    InputForm form;
    std::string internal; ///< the internal identifier read; empty: not of that form
};

class ReadForms : public testing::TestWithParam<Read> { };

TEST_P(ReadForms, TakeExactlyTheirShape)
{
    const Read &r = GetParam();
    // The bytes of a uniqueidentifier stand in another order than the internal digits, so its
    // result cannot be a slice of the input. The buffer must live until id has been read.
    std::array<char, kInternalSize> buffer;
    const std::optional<Identifier> id = ReadForm(r.input, r.form, buffer);
    ASSERT_EQ(id.has_value(), !r.internal.empty()) << r.input;
    if (id) {
        // No letter case is passed, and the table expects the input's own: upper-case input gives
        // upper-case digits.
        EXPECT_EQ(ToString(*id, OutputForm::Internal), r.internal);
    }
}

INSTANTIATE_TEST_SUITE_P(Core, ReadForms,
    testing::Values(Read { "F7F4D911-2C9F-E1C0-94CD-4881A8370030", InputForm::UniqueIdentifier,
                        "11D9F4F79F2CC0E194CD4881A8370030" },
        Read { "{1e00c880-a067-fcb8-11e8-6a40e0e0e0e0}", InputForm::UniqueIdentifier,
            "80c8001e67a0b8fc11e86a40e0e0e0e0" },
        Read { I, InputForm::UniqueIdentifier, "" },
        // Blanks around are taken as in auto mode; a blank line is none of the forms.
        Read { " " + G, InputForm::UniqueIdentifier, "300037a88148cd9411d9f4f79f2cc0e1" },
        Read { "\t" + G + "\xc2\xa0", InputForm::Guid, I },
        Read { "\xe3\x80\x80 0x" + I + " ", InputForm::MsSql, I },
        Read { " ", InputForm::Guid, "" }, Read { "", InputForm::Internal, "" },
        Read { "\xe2\x80\x8b" + I, InputForm::Internal, "" }, Read { G, InputForm::Guid, I },
        Read { "{" + G + "}", InputForm::Guid, "" }, Read { I, InputForm::Internal, I },
        Read { G, InputForm::Internal, "" }, Read { "0x" + I, InputForm::MsSql, I },
        Read { "\\x" + I, InputForm::MsSql, "" }, Read { "\\X" + I, InputForm::Pg, I },
        Read { "0x" + I, InputForm::Pg, "" }));

// The bytes of a reference and of a uuid hold the same 16 bytes in two orders: taking one for the
// other is the mistake that swaps a GUID's groups, so it must not compile.
template <class Sixteen>
concept MakesAReference = requires(const Sixteen &bytes)
{
    ToReference(bytes);
};
template <class Sixteen>
concept MakesUuidBytes = requires(const Sixteen &bytes)
{
    ToUuidBytes(bytes);
};
template <class A, class B>
concept Comparable = requires(const A &a, const B &b)
{
    a == b;
};
static_assert(MakesAReference<UuidBytes> && !MakesAReference<Reference>);
static_assert(MakesUuidBytes<Reference> && !MakesUuidBytes<UuidBytes>);
static_assert(!Comparable<Reference, UuidBytes> && Comparable<Reference, Reference>);
static_assert(!std::is_convertible_v<Reference, UuidBytes>);
static_assert(!std::is_convertible_v<UuidBytes, Reference>);
static_assert(!std::is_constructible_v<UuidBytes, Reference>);
// The writers take a reference only: uuid bytes written as if they were one would come out with
// their groups in the wrong places.
template <class Sixteen>
concept Writable = requires(const Sixteen &bytes, char *out)
{
    WriteReference(bytes, OutputForm::Internal, LetterCase::AsTyped, out);
};
static_assert(Writable<Reference> && !Writable<UuidBytes>);
static_assert(sizeof(Reference) == 16 && sizeof(UuidBytes) == 16);

TEST(References, AreTheUuidBytesInTheInternalOrder)
{
    // A uuid column holds the bytes in GUID text order.
    const UuidBytes uuid { { 0xa8, 0x37, 0x00, 0x30, 0x48, 0x81, 0x94, 0xcd, 0x11, 0xd9, 0xf4, 0xf7,
        0x9f, 0x2c, 0xc0, 0xe1 } };
    EXPECT_EQ(ToReference(uuid), kRef);
    EXPECT_EQ(ToUuidBytes(kRef), uuid);
    // Every byte goes its own way: distinct bytes come back where they were.
    UuidBytes distinct;
    for (std::size_t i = 0; i < UuidBytes::size(); ++i)
        distinct[i] = static_cast<unsigned char>(i * 17);
    EXPECT_EQ(ToUuidBytes(ToReference(distinct)), distinct);
}

struct Described {
    std::string guid;
    unsigned version;
    Variant variant;
    std::optional<std::uint64_t> time;
    // Compared only when a time is expected; the other rows leave it zeroed.
    std::array<unsigned char, 6> node;
};

class Descriptions : public testing::TestWithParam<Described> { };

TEST_P(Descriptions, TellVersionVariantAndForVersion1TimeAndNode)
{
    const Described &d = GetParam();
    const Description got = Describe({ Form::Guid, d.guid });
    EXPECT_EQ(got.version, d.version);
    EXPECT_EQ(got.variant, d.variant);
    // Compares presence as well as value, so a time of 0 differs from no time.
    EXPECT_EQ(got.time, d.time);
    // Tests that a time is present, not that it is nonzero: the row with time 0 has its node
    // checked too.
    if (d.time) {
        EXPECT_EQ(got.node, d.node);
    }
}

// The version is the first digit of the third group, and the variant follows from the first digit
// of the fourth: 8 to b give Rfc4122, 7 and 1 Ncs, d Microsoft, e Future. The first row's time
// joins 1e8, 6a40 and e0e0e0e0 from the third, second and first groups. Version 1 with another
// variant has no time, as the third row shows.
INSTANTIATE_TEST_SUITE_P(Core, Descriptions,
    testing::Values(Described { "e0e0e0e0-6a40-11e8-80c8-001e67a0b8fc", 1, Variant::Rfc4122,
                        0x1e86a40e0e0e0e0, { 0x00, 0x1e, 0x67, 0xa0, 0xb8, 0xfc } },
        Described { "00000000-0000-1000-bfff-ffffffffffff", 1, Variant::Rfc4122, 0,
            { 0xff, 0xff, 0xff, 0xff, 0xff, 0xff } },
        Described { "e0e0e0e0-6a40-11e8-70c8-001e67a0b8fc", 1, Variant::Ncs, std::nullopt, {} },
        Described { "0f8fad5b-d9cb-469f-a165-70867728950e", 4, Variant::Rfc4122, std::nullopt, {} },
        Described {
            "0f8fad5b-d9cb-469f-d165-70867728950e", 4, Variant::Microsoft, std::nullopt, {} },
        Described { "0f8fad5b-d9cb-f69f-e165-70867728950e", 15, Variant::Future, std::nullopt, {} },
        Described { G, 9, Variant::Ncs, std::nullopt, {} }));

} // namespace
