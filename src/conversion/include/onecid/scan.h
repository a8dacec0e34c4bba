#pragma once

#include "onecid/identifier.h"

#include <memory>
#include <string>
#include <string_view>

/// Identifiers inside text: found among other text and replaced, a piece at a time.
namespace onecid {

/// Which identifiers a scan takes and how it writes them.
struct ScanOptions {
    bool guid = true; ///< take GUID texts
    bool internal = true; ///< take internal identifiers (also after "0x" or "\x")
    OutputForm form = OutputForm::Other;
    LetterCase letterCase = LetterCase::AsTyped;
};

// An identifier in text is a token (a run of word characters: letters, marks and digits of any
// script, and "_") that is 32 hexadecimal digits, "0x" or "\x" and 32 after a non-word character
// ("\\x" too: the backslash doubled by string escaping, which a \x literal written keeps), or
// 8-4-4-4-12 hexadecimal digits separated by "-"; everything else stays as it is.
/// Replaces the identifiers in a text given a piece at a time, as `onecid --in-text` does.
class TextScanner {
public:
    explicit TextScanner(ScanOptions options = {});
    ~TextScanner();
    TextScanner(TextScanner &&) noexcept;
    TextScanner &operator=(TextScanner &&) noexcept;

    /// Appends the next piece, converted, to out; bytes that may start an identifier wait.
    void Feed(std::string_view piece, std::string &out);
    /// Ends the text, appending what waited; the scanner can then take a new text.
    void Finish(std::string &out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The whole text with the identifiers found in it replaced (TextScanner in one piece).
std::string ReplaceInText(std::string_view text, ScanOptions options = {});

} // namespace onecid
