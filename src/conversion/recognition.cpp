// Recognising a whole input in the shapes an identifier is written in.
#include "chars.h"
#include "onecid/identifier.h"
#include "predicates.h"

namespace onecid {
namespace {

// Matches a whole input, once trimmed, against fixed textual shapes and yields the identifier
// inside it together with its form. Recognise works out the shape itself, while ReadForm accepts
// only the shape its caller names. Both rest on the bare tests, which compare the length before
// the digit predicates read a fixed number of bytes. Apart from a uniqueidentifier, whose digits
// are rearranged into the caller's buffer, the result is built from a slice of the input.
constexpr std::string_view kUrnPrefix = "urn:uuid:";
constexpr std::string_view kRefMarker = "?ref=";
constexpr std::string_view kLinkPrefix = "e1cib/";
constexpr std::string_view kSchemePrefix = "e1c://";
constexpr std::string_view kODataPrefix = "guid'";

// The prefixes are taken in any letter case; each is given in lower case.
bool EqualsNoCase(std::string_view s, std::string_view lower)
{
    if (s.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        // Only A-Z are folded: setting 0x20 in every byte would also turn the control byte 0x1A
        // into ':' (0x3A) and let it match in "urn:uuid:".
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] | 0x20) : s[i];
        if (c != lower[i])
            return false;
    }
    return true;
}
bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}
bool EndsWithNoCase(std::string_view s, std::string_view suffix)
{
    // The size test must come first, as the subtraction would wrap for a shorter s and substr
    // would throw.
    return s.size() >= suffix.size() && EqualsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

std::optional<Identifier> Bare(std::string_view s)
{
    if (IsBareGuid(s))
        return Identifier { Form::Guid, s };
    if (IsBareInternal(s))
        return Identifier { Form::Internal, s };
    return std::nullopt;
}

// A navigation link: "e1cib/...?ref=<32 hex>", optionally behind "e1c://...#".
std::optional<Identifier> Link(std::string_view s)
{
    // At least 5 + 32 = 37 characters, so neither subtraction below wraps and id has the 32 bytes
    // that IsHex32 reads.
    if (s.size() < kRefMarker.size() + kInternalSize)
        return std::nullopt;
    const std::string_view id = s.substr(s.size() - kInternalSize);
    const std::string_view head = s.substr(0, s.size() - kInternalSize);
    // The marker has to end right where the last 32 characters begin, so 33 digits after "?ref="
    // fail: head then ends in a digit.
    if (!EndsWithNoCase(head, kRefMarker) || !IsHex32(id.data()))
        return std::nullopt;
    if (StartsWithNoCase(head, kLinkPrefix))
        return Identifier { Form::Internal, id };
    if (StartsWithNoCase(head, kSchemePrefix)) {
        const std::size_t hash = head.find('#');
        if (hash != std::string_view::npos && StartsWithNoCase(head.substr(hash + 1), kLinkPrefix))
            return Identifier { Form::Internal, id };
    }
    return std::nullopt;
}

// "{" GUID "}" or a bare GUID; guid is then the GUID text.
bool IsGuidMaybeInBraces(std::string_view s, std::string_view &guid)
{
    // With one brace missing the text keeps its 37 characters and fails the length test of
    // IsBareGuid.
    if (s.size() == kGuidSize + 2 && s.front() == '{' && s.back() == '}')
        s = s.substr(1, kGuidSize);
    guid = s;
    return IsBareGuid(s);
}

} // namespace

bool IsBareGuid(std::string_view s)
{
    return s.size() == kGuidSize && IsGuid36(s.data());
}

bool IsBareInternal(std::string_view s)
{
    return s.size() == kInternalSize && IsHex32(s.data());
}

// The order matters: once the braces, "urn:uuid:", a 34-character hexadecimal literal or a number
// with a colon has matched, a bad rest gives nullopt at once and no later shape is tried.
std::optional<Identifier> Recognise(std::string_view s)
{
    s = TrimBlanks(s);
    if (auto id = Bare(s))
        return id;
    // Between the braces are 36 characters, so Bare can only find a GUID here, never 32 digits.
    if (s.size() == kGuidSize + 2 && s.front() == '{' && s.back() == '}')
        return Bare(s.substr(1, kGuidSize));
    if (StartsWithNoCase(s, kUrnPrefix))
        return IsBareGuid(s.substr(kUrnPrefix.size()))
            ? std::optional(Identifier { Form::Guid, s.substr(kUrnPrefix.size()) })
            : std::nullopt;
    // A PostgreSQL bytea literal may come with its backslash doubled by string escaping.
    if (s.size() == kInternalSize + 3 && s[0] == '\\' && s[1] == '\\')
        s.remove_prefix(1);
    // Setting 0x20 accepts "X" as well as "x"; a doubled backslash has lost one by now, so 35
    // characters have become 34.
    if (s.size() == kInternalSize + 2 && (s[0] == '0' || s[0] == '\\') && (s[1] | 0x20) == 'x') {
        if (IsHex32(s.data() + 2))
            return Identifier { Form::Internal, s.substr(2) };
        return std::nullopt;
    }
    // An OData literal: guid'GUID'.
    if (s.size() == kODataPrefix.size() + kGuidSize + 1 && StartsWithNoCase(s, kODataPrefix)
        && s.back() == '\'') {
        const std::string_view guid = s.substr(kODataPrefix.size(), kGuidSize);
        return IsBareGuid(guid) ? std::optional(Identifier { Form::Guid, guid }) : std::nullopt;
    }
    std::size_t digits = 0;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
        ++digits;
    // A decimal number of any length before the colon is dropped unchecked: "12:" and 32 digits
    // give just the digits.
    if (digits > 0 && digits < s.size() && s[digits] == ':')
        return Bare(s.substr(digits + 1));
    return Link(s);
}

std::optional<Identifier> ReadForm(
    std::string_view s, InputForm form, std::array<char, kInternalSize> &buffer)
{
    // Blanks around are no part of the input here either.
    s = TrimBlanks(s);
    std::string_view guid;
    switch (form) {
    case InputForm::Guid:
        if (IsBareGuid(s))
            return Identifier { Form::Guid, s };
        break;
    case InputForm::Internal:
        if (IsBareInternal(s))
            return Identifier { Form::Internal, s };
        break;
    case InputForm::MsSql:
    case InputForm::Pg:
        // The doubled backslash that Recognise takes is refused here, since it makes 35 characters
        // instead of 34.
        if (s.size() == kInternalSize + 2 && s[0] == (form == InputForm::MsSql ? '0' : '\\')
            && (s[1] | 0x20) == 'x' && IsHex32(s.data() + 2))
            return Identifier { Form::Internal, s.substr(2) };
        break;
    case InputForm::UniqueIdentifier:
        if (IsGuidMaybeInBraces(s, guid)) {
            // These digits do not stand in the input in this order, so they are written to the
            // caller's buffer, which the other forms leave untouched.
            UniqueIdentifierToInternal(guid.data(), buffer.data());
            return Identifier { Form::Internal, { buffer.data(), kInternalSize } };
        }
        break;
    }
    return std::nullopt;
}

const char *NotOfForm(InputForm form)
{
    switch (form) {
    case InputForm::Guid:
        return "not a GUID";
    case InputForm::Internal:
        return "not an internal identifier";
    case InputForm::MsSql:
        return "not a 0x... literal";
    case InputForm::Pg:
        return "not a \\x... literal";
    case InputForm::UniqueIdentifier:
        return "not a uniqueidentifier";
    }
    // Reached only by a value outside the enumerators.
    return kNotRecognised;
}

bool IsBlankOnly(std::string_view input)
{
    return TrimBlanks(input).empty();
}

} // namespace onecid
