#include <cstdio>
#include <onecid/conversion.h>
#include <onecid/description.h>
#include <onecid/identifier.h>
#include <onecid/lines.h>
#include <onecid/scan.h>
#include <onecid/sink.h>
#include <onecid/text.h>
#include <string>

namespace {

int Fail(const char *what, const std::string &got)
{
    std::fprintf(stderr, "unexpected %s: %s\n", what, got.c_str());
    return 1;
}

// A caller's own sink: a fixed buffer, handed on (here, to a string) each time it fills, as a
// program writing to a file or a socket would.
class BlockSink final : public onecid::Sink {
public:
    BlockSink() { SetWindow(block_, 0, sizeof block_); }
    void Flush()
    {
        written.append(WindowData(), WindowSize());
        ++flushes;
        SetWindow(block_, 0, sizeof block_);
    }
    std::string written;
    int flushes = 0;

private:
    void MakeRoom(std::size_t) override { Flush(); }
    char block_[onecid::Sink::kMaxReserve];
};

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
    // The same into a sink of one's own, far smaller than the text: written on as it fills.
    std::string log;
    while (log.size() < 200000)
        log += text + "\n";
    BlockSink block;
    scanner.Feed(log, block);
    scanner.Finish(block);
    block.Flush();
    if (block.written != onecid::ReplaceInText(log) || block.flushes < 3)
        return Fail("replacement into a sink", std::to_string(block.written.size()));

    // Lines, as onecid converts them: one at a time by the rules, or a run of bare identifiers.
    onecid::LineOptions lineOptions;
    lineOptions.output = onecid::OutputForm::MsSql;
    const onecid::LineConverter lines(lineOptions);
    std::string converted;
    {
        onecid::StringSink sink(converted);
        if (lines.Convert(braced, sink) != nullptr)
            return Fail("line", converted);
        const std::string run = guid + "\n" + internalId + "\r\nnot an id\n";
        std::uint64_t count = 0;
        const char *stop = lines.ConvertPlainRun(run.data(), run.data() + run.size(), sink, count);
        if (count != 2 || std::string_view(stop) != "not an id\n")
            return Fail("plain run", std::to_string(count));
        const char *const what = lines.Convert("not an id", sink);
        if (what == nullptr || std::string_view(what) != onecid::kNotRecognised)
            return Fail("refused line", converted);
    }
    if (converted != mssql + mssql + "\n" + mssql + "\r\nnot an id")
        return Fail("lines", converted);

    const std::string utf8 = onecid::Utf16ToUtf8(u"ref=\u0421");
    if (utf8 != "ref=\xd0\xa1")
        return Fail("UTF-8", utf8);
    return 0;
}
