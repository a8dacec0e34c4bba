#pragma once

#include "onecid/identifier.h"

#include <string>
#include <vector>

namespace onecid::cli {

/// Exit statuses of `onecid`.
enum ExitStatus : int {
    kExitConverted = 0, ///< every input converted
    kExitReported = 1, ///< some input was reported
    kExitFailure = 2, ///< usage, read or write error
};

/// Auto: by shape; ToInternal, ToGuid: by position; From: exactly the shape of Options::from.
enum class Direction { Auto, ToInternal, ToGuid, From };

/// True for -i and -g, which convert by position in one direction.
inline bool IsFixed(Direction direction)
{
    return direction == Direction::ToInternal || direction == Direction::ToGuid;
}

struct Options {
    Direction direction = Direction::Auto;
    InputForm from = InputForm::Guid; ///< for Direction::From
    bool strict = false;
    bool inText = false;
    bool rowBinary = false; ///< values framed as ClickHouse RowBinary strings
    bool info = false;
    OutputForm output = OutputForm::Other;
    LetterCase letterCase = LetterCase::AsTyped;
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
