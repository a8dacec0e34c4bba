// The per-line rules applied one line at a time: what the stream loop, with its fast path, block
// boundaries and long-line state, must write.
#pragma once

#include "line_converter.h"
#include "memory_streams.h"

#include <string>
#include <string_view>

namespace onecid::test {

/// Converts input line by line with LineConverter::Convert (with -t, each line as a text of its
/// own), keeping each line's end (LF, CR LF or none for a last line).
inline std::string ConvertLineByLine(const cli::LineConverter &converter, std::string_view input)
{
    StringSink sink;
    Output out(sink);
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        std::string_view line = input.substr(0, lf);
        const bool cr = lf != std::string_view::npos && line.ends_with('\r');
        line.remove_suffix(cr);
        if (converter.Settings().inText) {
            InTextConverter text = cli::InTextFor(converter.Settings());
            text.Feed(line, out);
            text.Finish(out);
        } else {
            converter.Convert(line, out);
        }
        if (lf == std::string_view::npos)
            break;
        out.Append(cr ? "\r\n" : "\n");
        input.remove_prefix(lf + 1);
    }
    out.Flush();
    return sink.text;
}

} // namespace onecid::test
