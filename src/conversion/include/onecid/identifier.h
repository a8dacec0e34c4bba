#pragma once

#include "onecid/layout.h"

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

/// Identifiers as whole inputs: recognising the shapes they are written in, and writing them in
/// every output form, as text or as the 16 bytes of a 1C reference.
namespace onecid {

/// The two texts of an identifier: the GUID text and the 1C 8.0 internal identifier.
enum class Form { Guid, Internal };

/// How an identifier is written: the other form, GUID, internal, MS SQL 0x literal, PostgreSQL \x,
/// or the text SQL Server shows for a reference cast to uniqueidentifier.
enum class OutputForm { Other, Guid, Internal, MsSql, Pg, UniqueIdentifier };

/// A form an input is read as exactly: GUID, internal, 0x, \x, or SQL Server's uniqueidentifier.
enum class InputForm { Guid, Internal, MsSql, Pg, UniqueIdentifier };

/// A form's name, as front-ends take it (onecid -o NAME, --from=NAME), and a note on what it is
/// for a usage text (empty: the name says it).
template <class FormEnum> struct NamedForm {
    FormEnum form;
    std::string_view name;
    std::string_view note;
};

/// Every output form, in OutputForm's order: the one list of their names that front-ends take
/// and show and the documentation is checked against. A new form is a row here and its writer
/// in WriteIdentifier.
inline constexpr std::array<NamedForm<OutputForm>, 6> kOutputForms { {
    { OutputForm::Other, "other", "default" },
    { OutputForm::Guid, "guid", "" },
    { OutputForm::Internal, "internal", "" },
    { OutputForm::MsSql, "mssql", "0x..." },
    { OutputForm::Pg, "pg", "\\x..." },
    { OutputForm::UniqueIdentifier, "uniqueidentifier", "as SQL Server shows a binary(16)" },
} };

/// Every input form, in InputForm's order, as kOutputForms: a new one is a row here and its
/// reader in ReadForm.
inline constexpr std::array<NamedForm<InputForm>, 5> kInputForms { {
    { InputForm::Guid, "guid", "" },
    { InputForm::Internal, "internal", "" },
    { InputForm::MsSql, "mssql", "0x..." },
    { InputForm::Pg, "pg", "\\x..." },
    { InputForm::UniqueIdentifier, "uniqueidentifier", "SQL Server's text of a binary(16)" },
} };

namespace detail {
/// Whether forms holds a named row for each form, in the enum's order, so that a form's row is
/// forms[form].
template <class FormEnum, std::size_t N>
constexpr bool InFormOrder(const std::array<NamedForm<FormEnum>, N> &forms)
{
    for (std::size_t i = 0; i < N; ++i)
        if (forms[i].form != static_cast<FormEnum>(i) || forms[i].name.empty())
            return false;
    return true;
}
} // namespace detail
static_assert(detail::InFormOrder(kOutputForms) && detail::InFormOrder(kInputForms));

/// The form of forms named name, if there is one.
template <class FormEnum, std::size_t N>
constexpr std::optional<FormEnum> FormNamed(
    const std::array<NamedForm<FormEnum>, N> &forms, std::string_view name)
{
    for (const NamedForm<FormEnum> &named : forms)
        if (named.name == name)
            return named.form;
    return std::nullopt;
}

/// The letter case of a written identifier: as in its input (for the 0x and \x literals and the
/// uniqueidentifier text: their own, upper, lower and upper), upper or lower.
enum class LetterCase { AsTyped, Upper, Lower };

/// Characters of the GUID text and of the internal identifier.
inline constexpr std::size_t kGuidSize = layout::kGuidSize;
inline constexpr std::size_t kInternalSize = layout::kInternalSize;
/// Enough room for any identifier written by WriteIdentifier.
inline constexpr std::size_t kMaxIdentifierSize = kGuidSize;

namespace detail {
/// The std::string rvalues, which an identifier must not be made from: it would point into a
/// string destroyed at the end of the statement.
template <class Text>
concept StringRvalue = std::same_as<Text, std::string>;
} // namespace detail

/// A recognised identifier: its form and its bare text (36 or 32 characters). It does not own
/// the text: it points into the input it was recognised in (or the buffer ReadForm wrote), which
/// must outlive it. So that neither can go wrong unnoticed, the constructor checks the size, and
/// it, Recognise and ReadForm refuse a temporary std::string at compile time.
class Identifier {
public:
    /// Throws std::invalid_argument unless text has the size of form (kGuidSize or
    /// kInternalSize); its characters are taken as they are.
    Identifier(Form form, std::string_view text)
        : form_(form)
        , text_(text)
    {
        if (text.size() != (form == Form::Guid ? kGuidSize : kInternalSize))
            throw std::invalid_argument("onecid::Identifier: a text of the wrong size");
    }
    template <detail::StringRvalue Text> Identifier(Form, Text &&) = delete;

    Form form() const { return form_; }
    /// The bare text: kGuidSize characters for a GUID, kInternalSize for an internal identifier.
    std::string_view text() const { return text_; }

private:
    Form form_;
    std::string_view text_;
};

/// Recognises a whole input (bare, {braced}, urn:uuid:, guid'', 0x, \x, \\x, N:id, e1cib link,
/// the prefixes in any letter case), blanks around (space, tab and the Unicode space separators).
std::optional<Identifier> Recognise(std::string_view input);
template <detail::StringRvalue Text> std::optional<Identifier> Recognise(Text &&) = delete;

/// Reads input as exactly the shape of form, blanks around as Recognise takes them; a
/// uniqueidentifier becomes the internal identifier it denotes, written into buffer, which the
/// result then points into.
std::optional<Identifier> ReadForm(
    std::string_view input, InputForm form, std::array<char, kInternalSize> &buffer);
template <detail::StringRvalue Text>
std::optional<Identifier> ReadForm(Text &&, InputForm, std::array<char, kInternalSize> &) = delete;

/// The words of a report of an input that Recognise refuses.
inline constexpr const char *kNotRecognised = "not a recognised identifier";
/// The words of a report of an input that ReadForm refuses as not of form ("not a GUID", ...).
const char *NotOfForm(InputForm form);

/// Whether input holds nothing but the blanks that Recognise and ReadForm take around an input.
bool IsBlankOnly(std::string_view input);

/// Writes the 36-character uniqueidentifier text of the internal identifier at internal: its
/// first three fields byte-reversed, as SQL Server keeps them; letters as they are.
void InternalToUniqueIdentifier(const char *internal, char *out);

/// Writes the internal identifier (32 characters) of the uniqueidentifier text at text.
void UniqueIdentifierToInternal(const char *text, char *internal);

/// True for exactly a GUID text: 8-4-4-4-12 hexadecimal digits separated by "-".
bool IsBareGuid(std::string_view text);

/// True for exactly an internal identifier: 32 hexadecimal digits.
bool IsBareInternal(std::string_view text);

/// Writes id in form and letterCase into out (kMaxIdentifierSize bytes); returns the size.
std::size_t WriteIdentifier(Identifier id, OutputForm form, LetterCase letterCase, char *out);

/// WriteIdentifier as a string.
std::string ToString(Identifier id, OutputForm form, LetterCase letterCase = LetterCase::AsTyped);

/// Turns the ASCII letters between begin and end into the given case (AsTyped: leaves them).
void ApplyCase(char *begin, char *end, LetterCase letterCase);

/// The two orders 16 bytes of an identifier are kept in.
enum class ByteOrder { Reference, Uuid };

/// 16 bytes of an identifier in order. The order is part of the type, so that bytes of one order
/// never pass for the other: ToReference of a reference does not compile.
template <ByteOrder Order> struct Bytes {
    std::array<unsigned char, 16> bytes;

    static constexpr std::size_t size() { return 16; }
    unsigned char *data() { return bytes.data(); }
    const unsigned char *data() const { return bytes.data(); }
    unsigned char &operator[](std::size_t i) { return bytes[i]; }
    const unsigned char &operator[](std::size_t i) const { return bytes[i]; }
    unsigned char *begin() { return bytes.data(); }
    unsigned char *end() { return bytes.data() + size(); }
    const unsigned char *begin() const { return bytes.data(); }
    const unsigned char *end() const { return bytes.data() + size(); }
    friend bool operator==(const Bytes &, const Bytes &) = default;
};

/// The 16 bytes of a 1C reference: the internal identifier's 32 digits, two a byte.
using Reference = Bytes<ByteOrder::Reference>;

/// The 16 bytes of a UUID as the GUID text writes them (a uuid column, RFC 4122 byte order).
using UuidBytes = Bytes<ByteOrder::Uuid>;

/// The reference of id.
Reference ToReference(Identifier id);

/// The reference of the UUID whose bytes are uuid.
Reference ToReference(const UuidBytes &uuid);

/// The UUID bytes of a reference.
UuidBytes ToUuidBytes(const Reference &reference);

/// Writes a reference as WriteIdentifier writes an internal identifier (AsTyped: lower case).
std::size_t WriteReference(
    const Reference &reference, OutputForm form, LetterCase letterCase, char *out);

} // namespace onecid
