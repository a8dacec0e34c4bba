// What onecid writes for a stream of lines, modelled plainly line by line from the shapes it
// reads, apart from the line converter, to check the converter and the stream loop against.
#pragma once

#include "options.h"

#include <string>
#include <string_view>

namespace onecid::test {

/// The output for one line (without its line end) as the options ask. Reports are not modelled.
std::string ModelLine(const cli::Options &options, std::string_view line);

/// The output for input: each line by ModelLine, each line's end (LF, CR LF, none for a last
/// line) kept.
std::string ModelLines(const cli::Options &options, std::string_view input);

} // namespace onecid::test
