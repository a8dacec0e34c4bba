// The page's side of the core: the window's two conversions, the lines and in-text conversion of
// a stream given a piece at a time, with onecid's reports, and --info's description. The script
// writes its input into the buffer that onecid_input gives and passes its size to the call that
// reads it, and reads what was written from onecid_out and onecid_err; one conversion runs at a
// time (a page, or a worker, has one).
#include "onecid/conversion.h"
#include "onecid/description.h"
#include "onecid/identifier.h"
#include "onecid/lines.h"
#include "onecid/scan.h"
#include "onecid/sink.h"
#include "onecid/text.h"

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

std::string input;
std::string out;
std::string err;

// The options of `onecid` that the page's modes stand for; in text, lines are not converted.
onecid::LineOptions LineOptionsFor(
    Mode mode, InputForm from, OutputForm form, LetterCase letterCase)
{
    onecid::LineOptions options;
    switch (mode) {
    case Mode::ToInternal:
        options.direction = onecid::Direction::ToInternal;
        break;
    case Mode::ToGuid:
        options.direction = onecid::Direction::ToGuid;
        break;
    case Mode::From:
        options.direction = onecid::Direction::From;
        options.from = from;
        break;
    case Mode::Auto:
    case Mode::InText:
        options.direction = onecid::Direction::Auto;
        break;
    }
    options.output = form;
    options.letterCase = letterCase;
    return options;
}

// Room for a piece's output at once: most identifiers do not grow, a few do.
std::size_t Expected(std::string_view piece)
{
    return piece.size() + piece.size() / 8 + 64;
}

// One conversion of a whole text, fed a piece at a time, as `onecid` converts its input a block at
// a time (src/cli/stream.cpp); the page's tests compare the two.
class Conversion {
public:
    Conversion(Mode mode, InputForm from, OutputForm form, LetterCase letterCase)
        : inText_(mode == Mode::InText)
        , converter_(LineOptionsFor(mode, from, form, letterCase))
        , scanner_(onecid::ScanOptionsFor(converter_.Settings()))
    {
    }

    void Feed(std::string_view piece)
    {
        onecid::StringSink sink(out, Expected(piece));
        if (inText_) {
            scanner_.Feed(piece, sink);
            return;
        }
        const char *p = piece.data();
        const char *const end = p + piece.size();
        if (longLine_.Active())
            p = longLine_.Continue(p, end, sink);
        while (p < end) {
            // At a line start with nothing pending, runs of bare identifiers take the fast path.
            if (pending_.empty()) {
                p = converter_.ConvertPlainRun(p, end, sink, lineNumber_);
                if (p == end)
                    return;
            }
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
            if (lf == nullptr) {
                pending_.append(p, end);
                if (pending_.size() > onecid::kMaxPendingLine) {
                    // Not kept whole: the converter reads no further than kMaxLine.
                    ++lineNumber_;
                    if (const char *what = longLine_.Start(pending_, sink))
                        Report(what, pending_);
                    pending_.clear();
                }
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
            if (const char *what = converter_.Convert(line, sink))
                Report(what, line);
            sink.Append(cr ? "\r\n" : "\n");
            pending_.clear();
            p = lf + 1;
        }
    }

    void Finish()
    {
        onecid::StringSink sink(out);
        if (inText_) {
            scanner_.Finish(sink);
            return;
        }
        // A last line without LF keeps a trailing CR as its own.
        if (!pending_.empty() && !longLine_.Active()) {
            ++lineNumber_;
            if (const char *what = converter_.Convert(pending_, sink))
                Report(what, pending_);
        }
    }

private:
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

    bool inText_;
    onecid::LineConverter converter_;
    onecid::TextScanner scanner_;
    std::string pending_;
    std::uint64_t lineNumber_ = 0;
    onecid::LongLine longLine_ { converter_ };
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
