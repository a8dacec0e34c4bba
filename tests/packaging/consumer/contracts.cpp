// Every public function on the inputs its header allows and a caller may not expect: empty
// (a null view too), huge, not UTF-8, holding NUL bytes. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer, into buffers of exactly the documented sizes, so that a read or
// write past them stops the run; the results are checked against the headers' bounds.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <onecid/conversion.h>
#include <onecid/description.h>
#include <onecid/identifier.h>
#include <onecid/lines.h>
#include <onecid/scan.h>
#include <onecid/sink.h>
#include <onecid/text.h>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

int failures = 0;

void Check(bool ok, const char *what, std::string_view input)
{
    if (ok)
        return;
    ++failures;
    std::fprintf(stderr, "contract broken: %s, input of %zu bytes\n", what, input.size());
}

// A sink of a caller's own whose window is exactly kMaxReserve bytes on the heap, so that a
// write past the room a converter reserved is seen.
class TightSink final : public onecid::Sink {
public:
    TightSink()
        : block_(new char[kMaxReserve])
    {
        SetWindow(block_.get(), 0, kMaxReserve);
    }
    void Flush()
    {
        written.append(WindowData(), WindowSize());
        SetWindow(block_.get(), 0, kMaxReserve);
    }
    std::string written;

private:
    void MakeRoom(std::size_t size) override
    {
        Check(size >= 1 && size <= kMaxReserve, "Reserve within kMaxReserve", {});
        Flush();
    }
    std::unique_ptr<char[]> block_;
};

// A buffer of exactly size bytes on the heap, where the sanitizer sees its edges.
struct Buffer {
    explicit Buffer(std::size_t size)
        : data(new char[size])
    {
    }
    std::unique_ptr<char[]> data;
};

// Each byte of a result comes from the input, or is a "-" between pieces.
bool MadeOfInput(std::string_view result, std::string_view input)
{
    for (const char c : result)
        if (c != '-' && input.find(c) == std::string_view::npos)
            return false;
    return true;
}

// Character sizes a caller's function may return, in and out of the bounds the header sets.
std::size_t NothingAtAll(std::string_view)
{
    return 0;
}
std::size_t TheWholeRest(std::string_view text)
{
    return text.size();
}
std::size_t HundredBytes(std::string_view text)
{
    return std::min<std::size_t>(text.size(), 100);
}
std::size_t PastTheEnd(std::string_view text)
{
    return text.size() + 7;
}
std::size_t Largest(std::string_view)
{
    return static_cast<std::size_t>(-1);
}

void Positional(std::string_view input)
{
    for (const onecid::CharacterSize size : { onecid::CharacterSize(nullptr), &NothingAtAll,
             &TheWholeRest, &HundredBytes, &PastTheEnd, &Largest }) {
        Buffer out(onecid::kMaxResultSize);
        const std::size_t toInternal = onecid::GuidToInternalId(input, out.data.get(), size);
        Check(toInternal <= onecid::kMaxResultSize, "GuidToInternalId's size", input);
        Check(
            MadeOfInput({ out.data.get(), toInternal }, input), "GuidToInternalId's bytes", input);
        const std::size_t toGuid = onecid::InternalIdToGuid(input, out.data.get(), size);
        Check(toGuid <= onecid::kMaxResultSize, "InternalIdToGuid's size", input);
        Check(MadeOfInput({ out.data.get(), toGuid }, input), "InternalIdToGuid's bytes", input);
    }
    Buffer out(onecid::kMaxResultSize);
    const std::size_t toInternal = onecid::GuidToInternalId(input, out.data.get());
    Check(onecid::GuidToInternalId(input) == std::string(out.data.get(), toInternal),
        "GuidToInternalId's two forms", input);
    const std::size_t toGuid = onecid::InternalIdToGuid(input, out.data.get());
    Check(onecid::InternalIdToGuid(input) == std::string(out.data.get(), toGuid),
        "InternalIdToGuid's two forms", input);
    // The length of the sequence at every byte, the last ones with the view ending there.
    for (std::size_t at = 0; at <= input.size() && at < 4096; ++at)
        Check(onecid::Utf8SequenceLength(input.substr(at))
                <= std::min<std::size_t>(4, input.size() - at),
            "Utf8SequenceLength", input);
}

void Written(const onecid::Identifier &id, std::string_view input)
{
    using onecid::LetterCase;
    using onecid::OutputForm;
    Check(id.text().size()
            == (id.form() == onecid::Form::Guid ? onecid::kGuidSize : onecid::kInternalSize),
        "the identifier's size", input);
    for (const OutputForm form : { OutputForm::Other, OutputForm::Guid, OutputForm::Internal,
             OutputForm::MsSql, OutputForm::Pg, OutputForm::UniqueIdentifier }) {
        for (const LetterCase letterCase :
            { LetterCase::AsTyped, LetterCase::Upper, LetterCase::Lower }) {
            Buffer out(onecid::kMaxIdentifierSize);
            const std::size_t size = onecid::WriteIdentifier(id, form, letterCase, out.data.get());
            Check(size <= onecid::kMaxIdentifierSize, "WriteIdentifier's size", input);
            Check(onecid::ToString(id, form, letterCase) == std::string(out.data.get(), size),
                "ToString", input);
            onecid::ApplyCase(out.data.get(), out.data.get() + size, letterCase);
            const onecid::Reference reference = onecid::ToReference(id);
            Check(onecid::ToReference(onecid::ToUuidBytes(reference)) == reference,
                "the reference's bytes", input);
            Check(onecid::WriteReference(reference, form, letterCase, out.data.get())
                    <= onecid::kMaxIdentifierSize,
                "WriteReference's size", input);
        }
        Buffer description(onecid::kMaxDescriptionSize);
        Check(onecid::WriteDescription(id, LetterCase::Upper, description.data.get())
                <= onecid::kMaxDescriptionSize,
            "WriteDescription's size", input);
        onecid::Describe(id);
    }
    Buffer guid(onecid::kGuidSize), internal(onecid::kInternalSize);
    onecid::WriteIdentifier(id, OutputForm::Internal, LetterCase::AsTyped, internal.data.get());
    onecid::InternalToUniqueIdentifier(internal.data.get(), guid.data.get());
    onecid::UniqueIdentifierToInternal(guid.data.get(), internal.data.get());
}

void Whole(std::string_view input)
{
    onecid::IsBareGuid(input);
    onecid::IsBareInternal(input);
    if (const auto id = onecid::Recognise(input)) {
        Check(id->text().data() >= input.data()
                && id->text().data() + id->text().size() <= input.data() + input.size(),
            "Recognise's text within the input", input);
        Written(*id, input);
    }
    for (const onecid::InputForm form :
        { onecid::InputForm::Guid, onecid::InputForm::Internal, onecid::InputForm::MsSql,
            onecid::InputForm::Pg, onecid::InputForm::UniqueIdentifier }) {
        std::array<char, onecid::kInternalSize> buffer;
        if (const auto id = onecid::ReadForm(input, form, buffer))
            Written(*id, input);
    }
    // A text of the wrong size makes no identifier.
    if (input.size() != onecid::kGuidSize) {
        try {
            const onecid::Identifier id(onecid::Form::Guid, input);
            Check(false, "Identifier of a wrong size", id.text());
        } catch (const std::invalid_argument &) {
        }
    }
}

void Text(std::string_view input)
{
    Buffer shown(onecid::kMaxShownInputSize);
    Check(onecid::WriteShownInput(input, shown.data.get()) <= onecid::kMaxShownInputSize,
        "WriteShownInput's size", input);
    using onecid::LetterCase;
    using onecid::OutputForm;
    for (const OutputForm form :
        { OutputForm::Other, OutputForm::Pg, OutputForm::UniqueIdentifier }) {
        const onecid::ScanOptions options { true, true, form, LetterCase::Upper };
        const std::string whole = onecid::ReplaceInText(input, options);
        onecid::TextScanner scanner(options);
        std::string pieces;
        for (std::size_t at = 0; at < input.size(); at += 4093)
            scanner.Feed(input.substr(at, 4093), pieces);
        scanner.Finish(pieces);
        Check(pieces == whole, "TextScanner in pieces", input);
    }
    // Into a sink whose window is exactly as large as the most one write may reserve.
    TightSink tight;
    onecid::TextScanner scanner;
    scanner.Feed(input, tight);
    scanner.Finish(tight);
    tight.Flush();
    Check(tight.written == onecid::ReplaceInText(input), "TextScanner into a tight sink", input);
    // The same bytes as UTF-16 code units, lone surrogates and all.
    std::u16string utf16;
    for (std::size_t at = 0; at + 1 < input.size() && at < 1 << 20; at += 2)
        utf16 += static_cast<char16_t>(
            static_cast<unsigned char>(input[at]) << 8 | static_cast<unsigned char>(input[at + 1]));
    onecid::Utf16ToUtf8(utf16);
}

// Every line converter's rules on the input as one line, and its lines as a plain run, which
// must write what converting them one by one writes.
void Lines(std::string_view input)
{
    using onecid::Direction;
    for (const Direction direction :
        { Direction::Auto, Direction::ToInternal, Direction::ToGuid, Direction::From })
        for (const bool strict : { false, true })
            for (const bool info : { false, true }) {
                onecid::LineOptions options;
                options.direction = direction;
                options.from = onecid::InputForm::UniqueIdentifier;
                options.strict = strict;
                options.info = info;
                options.letterCase = onecid::LetterCase::Lower;
                const onecid::LineConverter converter(options);
                std::string one, run, byLine;
                {
                    onecid::StringSink sink(one);
                    converter.Convert(input, sink);
                }
                if (input.size() > 1 << 20)
                    continue;
                std::uint64_t lines = 0;
                const char *end = input.data() + input.size();
                const char *stop = nullptr;
                {
                    onecid::StringSink sink(run);
                    stop = converter.ConvertPlainRun(input.data(), end, sink, lines);
                }
                Check(stop >= input.data() && stop <= end, "ConvertPlainRun's end", input);
                onecid::StringSink sink(byLine);
                std::uint64_t counted = 0;
                for (std::string_view rest(
                         input.data(), static_cast<std::size_t>(stop - input.data()));
                     !rest.empty(); ++counted) {
                    const std::size_t lf = rest.find('\n');
                    const bool cr = lf > 0 && rest[lf - 1] == '\r';
                    converter.Convert(rest.substr(0, lf - cr), sink);
                    sink.Append(cr ? "\r\n" : "\n");
                    rest.remove_prefix(lf + 1);
                }
                sink.Flush();
                Check(counted == lines && run == byLine, "ConvertPlainRun against Convert", input);
            }
}

std::string Repeated(std::string_view piece, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += piece;
    return text;
}

} // namespace

int main()
{
    const std::string g = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";
    const std::string i = "11d9f4f79f2cc0e194cd4881a8370030";
    using namespace std::string_literals;
    std::vector<std::string> inputs { "", g, i, "{" + g + "}", "\\\\x" + i, "0X" + i,
        "guid'" + g + "'", "30456:" + g, "e1cib/data/X?ref=" + i, "\xc2\xa0" + g + "\xe3\x80\x80",
        // NUL bytes where a C string would end.
        std::string(36, '\0'), std::string(32, '\0'), "a8370030\0-4881-94cd-11d9-f4f79f2cc0e"s,
        g.substr(0, 10) + '\0' + g.substr(11), "\0"s + i, "0x\0"s + i.substr(1),
        // Bytes of no UTF-8 sequence, cut sequences, surrogates, overlong forms.
        "\xff", "\xc2", "\xe2\x80", "\xf0\x9f\x98", "\xed\xa0\x80", "\xc0\x80", "\xf4\x90\x80\x80",
        std::string(40, '\x80'), std::string(40, '\xff'), g.substr(0, 35) + "\xe2",
        "\xe2\x80\xae" + g, Repeated("\xf3\xa0\x81\x81", 400), Repeated("\xd0\xaf", 80),
        Repeated("\xf4\x8f\xbf\xbf", 40) };
    // Huge: identifiers of every shape among other text, and random bytes.
    inputs.push_back(Repeated("'" + g + "', 0x" + i + ", E'\\\\x" + i + "' \xc2\xa0\n", 16 << 20));
    std::mt19937 random(22);
    std::string noise(16 << 20, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    inputs.push_back(noise);

    // The view of nothing at all: no data pointer.
    Check(
        onecid::Utf8SequenceLength(std::string_view {}) == 0, "Utf8SequenceLength of nothing", {});
    Positional(std::string_view {});
    Whole(std::string_view {});
    Text(std::string_view {});
    Lines(std::string_view {});
    for (const std::string &input : inputs) {
        // The input in a buffer of its own size, so that a read past its end is seen.
        const std::unique_ptr<char[]> copy(new char[input.size()]);
        std::copy(input.begin(), input.end(), copy.get());
        const std::string_view view(copy.get(), input.size());
        Positional(view);
        Whole(view);
        Text(view);
        Lines(view);
        for (std::size_t cut = 1; cut <= 40 && cut < input.size(); ++cut) {
            Positional(view.substr(0, cut));
            Whole(view.substr(0, cut));
            Whole(view.substr(cut, 40));
        }
    }
    if (failures == 0)
        std::puts("every contract held");
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
