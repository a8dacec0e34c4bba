// The per-line rules applied one line at a time: what the stream loop, with its fast path, block
// boundaries and long-line state, must write.
#pragma once

#include "memory_streams.h"
#include "onecid/lines.h"
#include "options.h"

#include <string>
#include <string_view>

namespace onecid::test {

/// Converts input line by line with LineConverter::Convert (with -t, each line as a text of its
/// own), keeping each line's end (LF, CR LF or none for a last line).
inline std::string ConvertLineByLine(const cli::Options &options, std::string_view input)
{
    const LineConverter converter(options);
    std::string converted;
    StringSink out(converted);
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        std::string_view line = input.substr(0, lf);
        const bool cr = lf != std::string_view::npos && line.ends_with('\r');
        line.remove_suffix(cr);
        if (options.inText) {
            TextScanner text(ScanOptionsFor(options));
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
    return converted;
}

} // namespace onecid::test
