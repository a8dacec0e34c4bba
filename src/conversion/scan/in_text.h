#pragma once

#include "chars.h"
#include "hex_run.h"
#include "onecid/identifier.h"
#include "onecid/sink.h"
#include "plain_run.h"
#include "predicates.h"
#include "shuffle.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace onecid {

/// Replaces the identifiers found inside text, a block at a time; the few bytes that could still
/// start or end an identifier at a block's end are kept back until the next block.
///
/// An identifier is a token (a run of word characters: letters, marks and digits of any script,
/// and the underscore) that is 32 hexadecimal digits, "0x" and 32, "\x" or "\\x" and 32 after a
/// non-word character, or 8-4-4-4-12 hexadecimal digits separated by "-". Line ends are like any
/// other non-word character, so lines of any length cost no memory.
class InTextConverter {
public:
    /// With the kernels in use (ActiveKernels, cpu.h).
    InTextConverter(bool acceptGuid, bool acceptInternal, OutputForm form, LetterCase letterCase);
    /// The same with the given way of finding candidates (for tests and benchmarks).
    InTextConverter(bool acceptGuid, bool acceptInternal, OutputForm form, LetterCase letterCase,
        HexRunFinder finder);

    /// Converts data, appending the result to out.
    void Feed(std::string_view data, Sink &out);
    /// Ends the input: writes what was kept back. The converter can then start a new input.
    void Finish(Sink &out);

private:
    const char *Scan(const char *lo, const char *from, const char *end, bool final, Sink &out);
    void Keep(const char *lo, const char *frontier, const char *end);
    const char *PlainLines(const char *p, const char *end, Sink &out) const;

    // A token and what decides it lie within this many bytes from where it starts.
    static constexpr std::size_t kLookahead = 40;
    // The longest prefix of a token's digits: "\\x".
    static constexpr std::ptrdiff_t kPrefix = 3;
    // At most this many bytes are kept back after a block.
    static constexpr std::size_t kKept = kLookahead + kPrefix;
    // Bytes of a new block scanned together with what was kept back.
    static constexpr std::size_t kStitch = 64;
    // Bytes before the kept-back ones that a token's left edge may need (one UTF-8 character).
    static constexpr std::size_t kContext = 4;

    bool acceptGuid_;
    bool acceptInternal_;
    OutputForm form_;
    LetterCase letterCase_;
    HexRunFinder finder_;
    // For lines that are bare identifiers; set in the common case, the other form with letters as
    // they are, which Scan also writes inline.
    PlainRunFunction plainRun_;
    // kContext bytes already written (fewer at the start of the input), then the kept-back ones.
    std::array<char, kContext + kKept + kStitch> carry_ {};
    std::size_t contextSize_ = 0;
    std::size_t keptSize_ = 0;
};

} // namespace onecid
