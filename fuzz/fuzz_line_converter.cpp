// Properties of the line converter on any input and options: no crash, the line count kept, the
// same output whatever the read sizes, the fast path equal to the per-line rules, and conversion
// by position equal to the library.
#include "converter.h"
#include "memory_streams.h"
#include "onecid/conversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using namespace onecid::cli;

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

Options OptionsFrom(std::uint8_t a, std::uint8_t b)
{
    Options options;
    options.direction = static_cast<Direction>(a % 3);
    const bool fixed = options.direction != Direction::Auto;
    options.strict = fixed && (a & 4);
    options.inText = (a & 8) != 0;
    options.info = !options.inText && (a & 16);
    if (!fixed && !options.info)
        options.output = static_cast<OutputForm>(b % 5);
    options.letterCase = static_cast<LetterCase>(b / 5 % 3);
    return options;
}

std::string Convert(const LineConverter &converter, std::string_view input, std::size_t piece)
{
    PieceSource in(input, piece);
    StringSink outSink, errSink;
    Output out(outSink), err(errSink);
    Reporter reporter(err);
    ConvertStream(converter, in, out, reporter);
    out.Flush();
    return outSink.text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const Options options = OptionsFrom(data[0], data[1]);
    const std::size_t piece = 1 + data[2] % 64;
    const std::string_view input(reinterpret_cast<const char *>(data + 3), size - 3);
    const LineConverter converter(options);

    const std::string whole = Convert(converter, input, input.size() + 1);
    Require(std::count(whole.begin(), whole.end(), '\n')
        == std::count(input.begin(), input.end(), '\n'));
    Require(Convert(converter, input, piece) == whole);

    // Line by line through the general rules (inputs here are far below the long-line limit).
    StringSink sink;
    Output out(sink);
    const bool byPosition
        = converter.ConvertsAnyText() && options.letterCase == LetterCase::AsTyped;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t lf = input.find('\n', start);
        const bool last = lf == std::string_view::npos;
        if (last)
            lf = input.size();
        std::string_view line = input.substr(start, lf - start);
        const bool cr = !last && !line.empty() && line.back() == '\r';
        line.remove_suffix(cr);
        if (last && line.empty())
            break;
        out.Flush();
        const std::size_t before = sink.text.size();
        converter.Convert(line, out);
        out.Flush();
        if (byPosition) {
            const std::string expected = options.direction == Direction::ToInternal
                ? onecid::GuidToInternalId(line)
                : onecid::InternalIdToGuid(line);
            Require(sink.text.substr(before) == expected);
        }
        out.Append(cr ? "\r\n" : last ? "" : "\n");
        start = lf + 1;
    }
    out.Flush();
    Require(sink.text == whole);
    return 0;
}
