// Properties of the line converter on any input and options: no crash, the line count kept, the
// stream (fast path, block boundaries, long lines) equal to a plain model of the shapes applied
// line by line (apart from the line converter) whatever the read sizes, and the letter case
// options changing nothing but the letter case when every line converts by position.
#include "converter.h"
#include "line_model.h"
#include "memory_streams.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace onecid;
using namespace onecid::cli;

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

Options OptionsFrom(std::uint8_t a, std::uint8_t b)
{
    Options options;
    options.direction = static_cast<Direction>(a % 4);
    const bool fixed
        = options.direction == Direction::ToInternal || options.direction == Direction::ToGuid;
    if (options.direction == Direction::From)
        options.from = static_cast<InputForm>(a / 32 % 5);
    options.inText = options.direction != Direction::From && (a & 8) != 0;
    options.strict = fixed && !options.inText && (a & 4);
    options.info = !options.inText && (a & 16);
    if (!fixed && !options.info)
        options.output = static_cast<OutputForm>(b % 6);
    options.letterCase = static_cast<LetterCase>(b / 6 % 3);
    return options;
}

// Set up once: the buffers are far larger than an input, and allocating them per input would
// cost more than converting it.
struct Streams {
    StreamConverter stream;
    onecid::test::CollectingSink outSink, errSink;
    Output out { outSink }, err { errSink };
    std::string text;
};
Streams &Shared()
{
    static Streams streams;
    return streams;
}

// The output, valid until the next call.
const std::string &Convert(const Options &options, std::string_view input, std::size_t piece)
{
    Streams &streams = Shared();
    streams.outSink.text.clear();
    streams.errSink.text.clear();
    onecid::test::PieceSource in(input, piece);
    Reporter reporter(streams.err);
    if (options.inText)
        streams.stream.ConvertText(TextScanner(ScanOptionsFor(options)), in, streams.out, reporter);
    else
        streams.stream.ConvertLines(LineConverter(options), in, streams.out, reporter);
    streams.out.Flush();
    streams.err.Flush();
    return streams.outSink.text;
}

// Counted with memchr: a byte loop here would be instrumented and cost more than the conversion.
std::size_t CountLf(std::string_view text)
{
    std::size_t count = 0;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))
         != nullptr;
         ++p)
        ++count;
    return count;
}

std::string AsciiCase(std::string text, LetterCase letterCase)
{
    for (char &c : text)
        c = static_cast<char>(letterCase == LetterCase::Upper
                ? std::toupper(static_cast<unsigned char>(c))
                : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Input: two bytes of options, a byte for the read size, a byte for a long line, then the text.
// Read size 255 is one read of everything. A long-line byte from 0xF0 puts a run of the text's
// first byte (not LF: that would make many short lines) in front of the text, so that short
// inputs reach the long-line rules too: its low three bits give a line around the limit, bit 3
// one so far beyond it that the line is still unfinished when the pending bytes outgrow the
// limit. Only that rare value does, as such an input costs a thousand short ones.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    const Options options = OptionsFrom(data[0], data[1]);
    const bool longLine = data[3] >= 0xF0;
    std::string &text = Shared().text;
    text.assign(reinterpret_cast<const char *>(data + 4), size - 4);
    if (longLine)
        text.insert(0, kMaxLine - 4 + (data[3] & 7u) + (data[3] & 8u ? 40000 : 0),
            text.empty() || text[0] == '\n' ? 'x' : text[0]);
    const std::size_t piece
        = data[2] == 0xFF ? text.size() + 1 : (1 + data[2] % 64u) * (longLine ? 509 : 1);
    const std::string_view input = text;
    const std::string reference = onecid::test::ModelLines(options, input);
    Require(CountLf(reference) == CountLf(input));
    Require(Convert(options, input, piece) == reference);

    // With -t, -i and -g pick the direction of the identifiers found; the rest of the text stays.
    if (!options.inText && LineConverter(options).ConvertsByPosition()
        && options.letterCase != LetterCase::AsTyped) {
        Options asTyped = options;
        asTyped.letterCase = LetterCase::AsTyped;
        Require(reference == AsciiCase(Convert(asTyped, input, piece), options.letterCase));
    }
    return 0;
}
