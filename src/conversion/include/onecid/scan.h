#pragma once

#include "onecid/identifier.h"

#include <memory>
#include <string>
#include <string_view>

/// Identifiers inside text: finding them among other text and replacing them, as a stream.
namespace onecid {

/// Which identifiers a scan takes and how it writes them.
struct ScanOptions {
    bool guid = true; ///< take GUID texts
    bool internal = true; ///< take internal identifiers (also after "0x" or "\x")
    OutputForm form = OutputForm::Other;
    LetterCase letterCase = LetterCase::AsTyped;
};

/// Replaces the identifiers found inside a text given a piece at a time, as `onecid --in-text`
/// does. An identifier is a token (a run of word characters: letters, marks and digits of any
/// script, and "_") that is 32 hexadecimal digits, "0x" or "\x" and 32 after a non-word
/// character, or 8-4-4-4-12 hexadecimal digits separated by "-"; everything else stays as it is.
class TextScanner {
public:
    explicit TextScanner(ScanOptions options = {});
    ~TextScanner();
    TextScanner(TextScanner &&) noexcept;
    TextScanner &operator=(TextScanner &&) noexcept;

    /// Converts the next piece of the text, appending the result to out; a few bytes at its end
    /// that could still start an identifier are kept back for the next piece.
    void Feed(std::string_view piece, std::string &out);
    /// Ends the text, appending what was kept back; the scanner can then take a new text.
    void Finish(std::string &out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The whole text with the identifiers found in it replaced (TextScanner in one piece).
std::string ReplaceInText(std::string_view text, ScanOptions options = {});

} // namespace onecid
