#pragma once

#include "onecid/identifier.h"
#include "onecid/scan.h"
#include "onecid/sink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

/// Whole inputs (lines, arguments, cells) converted one at a time, as `onecid` converts lines.
namespace onecid {

/// Auto: by shape; ToInternal, ToGuid: by position; From: exactly the shape of LineOptions::from.
enum class Direction { Auto, ToInternal, ToGuid, From };

/// True for the directions that convert by position, whatever the input holds.
inline bool IsFixed(Direction direction)
{
    return direction == Direction::ToInternal || direction == Direction::ToGuid;
}

/// How each input is read and written (onecid's -i, -g, --from, --strict, --info, -o and the case).
struct LineOptions {
    Direction direction = Direction::Auto;
    InputForm from = InputForm::Guid; ///< for Direction::From
    bool strict = false; ///< -i and -g take only the shape of their direction
    bool info = false; ///< the description in place of the identifier
    OutputForm output = OutputForm::Other;
    LetterCase letterCase = LetterCase::AsTyped;
};

/// The scan of text that takes the identifiers these options read: a direction takes only the
/// identifiers it converts, --from only those of its form.
ScanOptions ScanOptionsFor(const LineOptions &options);

/// Inputs longer than this are never a recognised shape.
inline constexpr std::size_t kMaxLine = 64 * 1024;
/// What a report of such an input says.
inline constexpr const char *kLongLine = "longer than 65536 bytes";
/// The most an unfinished line may hold before it is taken as a long line (LongLine): kMaxLine
/// bytes and a CR, which may still be the start of its line end.
inline constexpr std::size_t kMaxPendingLine = kMaxLine + 1;

struct PlainRun;

/// Converts one input at a time as the options ask.
class LineConverter {
public:
    explicit LineConverter(const LineOptions &options);

    const LineOptions &Settings() const { return options_; }

    /// Writes the converted input (without its line end) to out; returns what is wrong with it (a
    /// report's words), or nullptr. An input that is not converted is written as it came.
    const char *Convert(std::string_view input, Sink &out) const;

    /// Converts the plain lines at p, each a bare identifier and its LF or CR LF (the common case,
    /// done without the general rules), as Convert would with their line ends; returns where the
    /// first other line starts and adds the count of those converted to lines.
    const char *ConvertPlainRun(
        const char *p, const char *end, Sink &out, std::uint64_t &lines) const;

    /// True for the conversion by position (-i or -g without --strict or --info): every input
    /// converts whatever it holds, so a long input's result is that of its first kMaxLine bytes
    /// (the conversion never looks further than 36 characters).
    bool ConvertsByPosition() const { return byPosition_; }

private:
    const char *ConvertById(std::string_view input, Sink &out) const;
    void ConvertByPosition(std::string_view input, Sink &out) const;
    void Write(Identifier id, Sink &out) const;

    LineOptions options_;
    bool acceptGuid_;
    bool acceptInternal_;
    bool byPosition_;
    // The vector loop of the bare shapes, where the options allow it.
    void (*plainRun_)(PlainRun &run, const char *end, const char *outLimit);
};

/// A line longer than kMaxLine, taken a piece at a time as it is read, so that it is never held
/// whole: its head is written as it came and reported and the rest written through; or, for the
/// conversion by position, its head is converted and the rest dropped, but for whether it ends
/// in CR LF.
class LongLine {
public:
    explicit LongLine(const LineConverter &converter)
        : converter_(&converter)
    {
    }

    bool Active() const { return active_; }
    /// Starts the line at its first bytes (more than kMaxPendingLine, no LF), writing what they
    /// give to out; returns what a report of the line says, or nullptr.
    const char *Start(std::string_view head, Sink &out);
    /// Takes the line's bytes at p, up to and including the LF that ends it, writing what they
    /// give to out; returns where it stopped: end, or just after that LF.
    const char *Continue(const char *p, const char *end, Sink &out);

private:
    const LineConverter *converter_;
    bool active_ = false;
    bool lastWasCr_ = false;
};

} // namespace onecid
