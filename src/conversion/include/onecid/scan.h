#pragma once

#include "onecid/identifier.h"
#include "onecid/sink.h"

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
/// Replaces the identifiers in a text given a piece at a time, as `onecid --in-text` does. A
/// copy carries on from where its original was; a scanner that has finished a text takes the
/// next, so one scanner serves any number of texts.
class TextScanner {
public:
    explicit TextScanner(ScanOptions options = {});
    ~TextScanner();
    TextScanner(const TextScanner &other);
    TextScanner &operator=(const TextScanner &other);
    TextScanner(TextScanner &&) noexcept;
    TextScanner &operator=(TextScanner &&) noexcept;

    /// Writes the next piece, converted, to out; bytes that may start an identifier wait.
    void Feed(std::string_view piece, Sink &out);
    /// Ends the text, writing what waited.
    void Finish(Sink &out);

    /// Feed and Finish appending to a string.
    void Feed(std::string_view piece, std::string &out);
    void Finish(std::string &out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

/// The whole text with the identifiers found in it replaced (TextScanner in one piece).
std::string ReplaceInText(std::string_view text, ScanOptions options = {});

/// What UseKernels did with a name.
struct KernelChoice {
    enum Outcome { Taken, Lacking, Unknown } outcome;
    const char *shown; ///< the instruction set asked for ("SSE2", "AVX-512"), where the name is one
};

/// The loops of the scanners and of the line converters (lines.h) use the fastest instruction set
/// that both this build and the processor have. Names another (portable, sse2, avx2, avx512) for
/// those made from now on, a user's way round a fault of one on some processor; changes nothing
/// where the build or processor lacks it or the name is none.
KernelChoice UseKernels(std::string_view name);

} // namespace onecid
