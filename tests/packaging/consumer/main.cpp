#include <cstdio>
#include <onecid/conversion.h>
#include <onecid/description.h>
#include <onecid/identifier.h>
#include <onecid/scan.h>
#include <onecid/text.h>
#include <string>

namespace {

int Fail(const char *what, const std::string &got)
{
    std::fprintf(stderr, "unexpected %s: %s\n", what, got.c_str());
    return 1;
}

} // namespace

int main()
{
    const std::string guid = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
    const std::string internalId = onecid::GuidToInternalId(guid);
    if (internalId != "11d9f4f79f2cc0e194cd4881a8370030"
        || onecid::InternalIdToGuid(internalId) != guid)
        return Fail("conversion", internalId);

    // Recognition: a shape to the identifier, its reference bytes and its other forms.
    const std::string braced = " {" + guid + "} ";
    const auto id = onecid::Recognise(braced);
    if (!id || id->form() != onecid::Form::Guid)
        return Fail("recognition", "nothing");
    const std::string mssql = onecid::ToString(*id, onecid::OutputForm::MsSql);
    if (mssql != "0x11D9F4F79F2CC0E194CD4881A8370030")
        return Fail("MS SQL form", mssql);
    const onecid::Reference reference = onecid::ToReference(*id);
    char written[onecid::kMaxIdentifierSize];
    const std::string back(written,
        onecid::WriteReference(
            reference, onecid::OutputForm::Guid, onecid::LetterCase::AsTyped, written));
    if (reference[0] != 0x11 || back != guid)
        return Fail("reference", back);
    const onecid::Description description = onecid::Describe(*id);
    if (description.version != 9 || description.variant != onecid::Variant::Ncs || description.time)
        return Fail("description", std::to_string(description.version));

    // Scanning: identifiers inside text, whole and in pieces.
    const std::string text = "ref=" + guid + ", again 0x" + internalId + ".";
    const std::string replaced = onecid::ReplaceInText(text);
    if (replaced != "ref=" + internalId + ", again " + guid + ".")
        return Fail("replacement", replaced);
    onecid::TextScanner scanner;
    std::string pieces;
    for (std::size_t at = 0; at < text.size(); at += 7)
        scanner.Feed(std::string_view(text).substr(at, 7), pieces);
    scanner.Finish(pieces);
    if (pieces != replaced)
        return Fail("replacement in pieces", pieces);
    const std::string utf8 = onecid::Utf16ToUtf8(u"ref=\u0421");
    if (utf8 != "ref=\xd0\xa1")
        return Fail("UTF-8", utf8);
    return 0;
}
