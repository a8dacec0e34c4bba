// The in-text rules applied one line at a time, written plainly, to check the block converter.
#pragma once

#include "onecid/identifier.h"

#include <string>
#include <string_view>

namespace onecid::cli {

/// Converts each line of text (LF-terminated or last) on its own by the token rules.
std::string ConvertInTextByLines(std::string_view text, bool acceptGuid, bool acceptInternal,
    OutputForm form = OutputForm::Other, LetterCase letterCase = LetterCase::AsTyped);

} // namespace onecid::cli
