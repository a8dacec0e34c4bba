#pragma once

#include "in_text.h"
#include "onecid/identifier.h"
#include "options.h"
#include "output.h"
#include "plain_run.h"

#include <cstdint>
#include <string_view>

namespace onecid::cli {

/// Lines longer than this (without their line end) are never a recognised shape.
constexpr std::size_t kMaxLine = 64 * 1024;
/// What the report of such a line says.
constexpr const char *kLongLine = "longer than 65536 bytes";
static_assert(kMaxLine == 65536);

/// A plain line: nothing but a bare identifier and its line end, the shape the fast path converts.
struct PlainLine {
    std::optional<Identifier> id;
    std::size_t lineEnd; ///< 1 for LF, 2 for CR LF
};

/// For --in-text: a fresh converter of text as the options ask, which takes a stream of any length
/// block by block.
InTextConverter InTextFor(const Options &options);

/// Converts one input (a line without its line end, or an argument) as the options ask, for the
/// modes that take lines.
class LineConverter {
public:
    explicit LineConverter(const Options &options);

    const Options &Settings() const { return options_; }

    /// Appends the converted input to out; returns what is wrong with it, or nullptr.
    const char *Convert(std::string_view input, Output &out) const;

    /// Converts the run of plain lines at p (the common case, done without the general rules);
    /// returns where that run ends and counts its lines.
    const char *ConvertPlainRun(
        const char *p, const char *end, Output &out, std::uint64_t &lines) const;

    /// True for the conversion by position (-i or -g without --strict or --info):
    /// every input converts whatever it holds, so a long line's result is that of its first
    /// kMaxLine bytes (the conversion never looks further than 36 characters).
    bool ConvertsByPosition() const { return byPosition_; }

private:
    const char *ConvertById(std::string_view input, Output &out) const;
    void ConvertByPosition(std::string_view input, Output &out) const;
    bool IsPlainLine(const char *p, const char *end, PlainLine &line) const;
    void Write(Identifier id, Output &out) const;

    Options options_;
    bool acceptGuid_;
    bool acceptInternal_;
    bool byPosition_;
    PlainRunFunction plainRun_;
};

} // namespace onecid::cli
