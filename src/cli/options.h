#pragma once

#include "onecid/identifier.h"
#include "onecid/lines.h"

#include <string>
#include <vector>

namespace onecid::cli {

/// Exit statuses of `onecid`.
enum ExitStatus : int {
    kExitConverted = 0, ///< every input converted
    kExitReported = 1, ///< some input was reported
    kExitFailure = 2, ///< usage, read or write error
};

/// The line converter's options, and the mode and inputs around them.
struct Options : LineOptions {
    bool inText = false;
    bool rowBinary = false; ///< values framed as ClickHouse RowBinary strings
    std::vector<std::string> ids;
};

/// What the command line asks for.
struct Command {
    enum Action { Convert, Help, Version, UsageError } action = Convert;
    Options options;
    std::string error; ///< for UsageError: the message, without the program name
};

Command ParseCommandLine(int argc, char **argv);

const char *UsageText();
const char *VersionText();

} // namespace onecid::cli
