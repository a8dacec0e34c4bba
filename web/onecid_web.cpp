// The page's side of the core: the window's two conversions, the lines and in-text conversion of
// a stream given a piece at a time, with onecid's reports, and --info's description. The script
// writes its input into the buffer that onecid_input gives and passes its size to the call that
// reads it, and reads what was written from onecid_out and onecid_err; one conversion runs at a
// time (a page, or a worker, has one).
#include "onecid/conversion.h"
#include "onecid/description.h"
#include "onecid/identifier.h"
#include "onecid/scan.h"
#include "onecid/text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <emscripten/emscripten.h>
#include <optional>
#include <string>
#include <string_view>

namespace {

using onecid::Identifier;
using onecid::InputForm;
using onecid::LetterCase;
using onecid::OutputForm;

// The page's modes, numbered as the script numbers them.
enum class Mode { Auto, InText, ToInternal, ToGuid, From };

// onecid's bound of a line that may hold a shape, and the words of its report of a long line. The
// public API has no line converter: these follow `onecid` (src/cli), and the page's tests compare
// the two.
constexpr std::size_t kMaxLine = 64 * 1024;
constexpr std::size_t kPending = kMaxLine + 1;
constexpr const char *kLongLine = "longer than 65536 bytes";
std::string input;
std::string out;
std::string err;

// One conversion of a whole text, fed a piece at a time.
class Conversion {
public:
    Conversion(Mode mode, InputForm from, OutputForm form, LetterCase letterCase)
        : mode_(mode)
        , from_(from)
        , form_(form)
        , letterCase_(letterCase)
        , scanner_(onecid::ScanOptions { true, true, form, letterCase })
    {
    }

    void Feed(std::string_view piece)
    {
        if (mode_ == Mode::InText) {
            scanner_.Feed(piece, out);
            return;
        }
        const char *p = piece.data();
        const char *const end = p + piece.size();
        if (longLine_)
            p = ContinueLongLine(p, end);
        while (p < end) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (lf == nullptr) {
                pending_.append(p, end);
                if (pending_.size() > kPending)
                    StartLongLine();
                return;
            }
            std::string_view line(p, lf - p);
            if (!pending_.empty()) {
                pending_.append(p, lf);
                line = pending_;
            }
            const bool cr = !line.empty() && line.back() == '\r';
            line.remove_suffix(cr);
            ++lineNumber_;
            Convert(line);
            out += cr ? "\r\n" : "\n";
            pending_.clear();
            p = lf + 1;
        }
    }

    void Finish()
    {
        if (mode_ == Mode::InText) {
            scanner_.Finish(out);
            return;
        }
        // A last line without LF keeps a trailing CR as its own.
        if (!pending_.empty() && !longLine_) {
            ++lineNumber_;
            Convert(pending_);
        }
    }

private:
    bool ByPosition() const { return mode_ == Mode::ToInternal || mode_ == Mode::ToGuid; }

    void Report(const char *what, std::string_view line)
    {
        char head[96];
        const int size = std::snprintf(head, sizeof head,
            "onecid: line %llu: %s: ", static_cast<unsigned long long>(lineNumber_), what);
        err.append(head, static_cast<std::size_t>(size));
        char shown[onecid::kMaxShownInputSize];
        err.append(shown, onecid::WriteShownInput(line, shown));
        err += '\n';
    }

    void Convert(std::string_view line)
    {
        if (ByPosition()) {
            char result[onecid::kMaxResultSize];
            line = line.substr(0, kMaxLine);
            std::size_t size = mode_ == Mode::ToInternal ? onecid::GuidToInternalId(line, result)
                                                         : onecid::InternalIdToGuid(line, result);
            onecid::ApplyCase(result, result + size, letterCase_);
            out.append(result, size);
            return;
        }
        if (line.size() > kMaxLine) {
            out += line;
            Report(kLongLine, line);
            return;
        }
        std::optional<Identifier> id;
        std::array<char, onecid::kInternalSize> buffer;
        if (mode_ == Mode::From) {
            id = onecid::ReadForm(line, from_, buffer);
            if (!id) {
                out += line;
                if (!onecid::IsBlankOnly(line))
                    Report(onecid::NotOfForm(from_), line);
                return;
            }
        } else {
            id = onecid::Recognise(line);
            if (!id) {
                out += line;
                if (!onecid::IsBlankOnly(line))
                    Report(onecid::kNotRecognised, line);
                return;
            }
        }
        char written[onecid::kMaxIdentifierSize];
        out.append(written, onecid::WriteIdentifier(*id, form_, letterCase_, written));
    }

    // A line too long to hold a shape is not kept whole: by position only its start counts,
    // otherwise it is written through as it comes.
    void StartLongLine()
    {
        ++lineNumber_;
        if (ByPosition()) {
            Convert(pending_);
            lastWasCr_ = pending_.back() == '\r';
        } else {
            out += pending_;
            Report(kLongLine, pending_);
        }
        pending_.clear();
        longLine_ = true;
    }

    const char *ContinueLongLine(const char *p, const char *end)
    {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *const stop = lf == nullptr ? end : lf;
        if (ByPosition()) {
            if (stop > p)
                lastWasCr_ = stop[-1] == '\r';
            if (lf != nullptr)
                out += lastWasCr_ ? "\r\n" : "\n";
        } else {
            out.append(p, stop + (lf != nullptr));
        }
        if (lf == nullptr)
            return end;
        longLine_ = false;
        return lf + 1;
    }

    Mode mode_;
    InputForm from_;
    OutputForm form_;
    LetterCase letterCase_;
    onecid::TextScanner scanner_;
    std::string pending_;
    std::uint64_t lineNumber_ = 0;
    bool longLine_ = false;
    bool lastWasCr_ = false;
};

std::optional<Conversion> conversion;

} // namespace

extern "C" {

/// Room for size bytes of input; the script writes them there before the call that reads them.
EMSCRIPTEN_KEEPALIVE char *onecid_input(std::size_t size)
{
    if (input.size() < size)
        input.resize(size);
    return input.data();
}

EMSCRIPTEN_KEEPALIVE const char *onecid_out()
{
    return out.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t onecid_out_size()
{
    return out.size();
}
EMSCRIPTEN_KEEPALIVE const char *onecid_err()
{
    return err.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t onecid_err_size()
{
    return err.size();
}

/// Drops what was written, once the script has taken it.
EMSCRIPTEN_KEEPALIVE void onecid_taken()
{
    out.clear();
    err.clear();
}

/// The window's up arrow on the input: the GUID text's characters moved to the internal order.
EMSCRIPTEN_KEEPALIVE void onecid_guid_to_internal(std::size_t size)
{
    out = onecid::GuidToInternalId({ input.data(), size });
}

/// The window's down arrow on the input.
EMSCRIPTEN_KEEPALIVE void onecid_internal_to_guid(std::size_t size)
{
    out = onecid::InternalIdToGuid({ input.data(), size });
}

/// --info's line for the input, or nothing when it is not an identifier.
EMSCRIPTEN_KEEPALIVE void onecid_describe(std::size_t size, int letterCase)
{
    out.clear();
    if (const std::optional<Identifier> id = onecid::Recognise({ input.data(), size })) {
        char line[onecid::kMaxDescriptionSize];
        out.assign(line, onecid::WriteDescription(*id, static_cast<LetterCase>(letterCase), line));
    }
}

/// Starts a conversion: mode as Mode, from as InputForm, form as OutputForm, letterCase as
/// LetterCase; room for expected bytes of output saves growing it on the way.
EMSCRIPTEN_KEEPALIVE void onecid_begin(
    int mode, int from, int form, int letterCase, std::size_t expected)
{
    // A new string: what an earlier large conversion took is given back.
    out = std::string();
    err.clear();
    out.reserve(expected);
    conversion.emplace(static_cast<Mode>(mode), static_cast<InputForm>(from),
        static_cast<OutputForm>(form), static_cast<LetterCase>(letterCase));
}

/// Converts the input's first size bytes as the next piece of the text.
EMSCRIPTEN_KEEPALIVE void onecid_feed(std::size_t size)
{
    conversion->Feed({ input.data(), size });
}

/// Ends the text.
EMSCRIPTEN_KEEPALIVE void onecid_finish()
{
    conversion->Finish();
    conversion.reset();
}

} // extern "C"
