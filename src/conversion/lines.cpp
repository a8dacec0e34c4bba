// One input (a line or an argument) converted as the options ask: by shape, by position or with
// --info; and the fast path over runs of plain lines.
#include "onecid/lines.h"

#include "chars.h"
#include "cpu.h"
#include "onecid/conversion.h"
#include "onecid/description.h"
#include "plain_run.h"
#include "predicates.h"

#include <algorithm>
#include <cstring>

namespace onecid {
namespace {

// The bare shapes that the fast paths take: with --from only those of its form, and none for the
// forms that are not bare (a uniqueidentifier looks like a GUID but is not one).
bool AcceptsGuid(const LineOptions &options)
{
    if (options.direction == Direction::From)
        return options.from == InputForm::Guid;
    return options.direction != Direction::ToGuid;
}
bool AcceptsInternal(const LineOptions &options)
{
    if (options.direction == Direction::From)
        return options.from == InputForm::Internal;
    return options.direction != Direction::ToInternal;
}

// The line end at p: "\n" or "\r\n"; returns its length, or 0 if there is none.
inline std::size_t LineEnd(const char *p, const char *end)
{
    if (p < end && *p == '\n')
        return 1;
    return end - p >= 2 && p[0] == '\r' && p[1] == '\n' ? 2 : 0;
}

PlainRunFunction ChoosePlainRun(const LineOptions &options, bool guid, bool internal)
{
    if (options.info || options.output != OutputForm::Other
        || options.letterCase != LetterCase::AsTyped)
        return nullptr;
    return ActiveKernels().PlainRunFor(guid, internal);
}

// A plain line: nothing but a bare identifier and its line end, the shape the fast path converts.
struct PlainLine {
    std::optional<Identifier> id;
    std::size_t lineEnd; // 1 for LF, 2 for CR LF
};

// Inline: it runs for every line of the fast path that the plain-run loop does not take.
inline bool IsPlainLine(
    const char *p, const char *end, bool acceptGuid, bool acceptInternal, PlainLine &line)
{
    if (acceptGuid && end - p > 36 && (line.lineEnd = LineEnd(p + 36, end)) != 0 && IsGuid36(p))
        line.id = Identifier { Form::Guid, { p, kGuidSize } };
    else if (acceptInternal && end - p > 32 && (line.lineEnd = LineEnd(p + 32, end)) != 0
        && IsHex32(p))
        line.id = Identifier { Form::Internal, { p, kInternalSize } };
    else
        return false;
    return true;
}

} // namespace

LineConverter::LineConverter(const LineOptions &options)
    : options_(options)
    , acceptGuid_(AcceptsGuid(options))
    , acceptInternal_(AcceptsInternal(options))
    , byPosition_(IsFixed(options.direction) && !options.strict && !options.info)
    , plainRun_(ChoosePlainRun(options, acceptGuid_, acceptInternal_))
{
}

void LineConverter::Write(Identifier id, Sink &out) const
{
    char *o = out.Reserve(kMaxIdentifierSize);
    out.Commit(WriteIdentifier(id, options_.output, options_.letterCase, o));
}

const char *LineConverter::Convert(std::string_view input, Sink &out) const
{
    if (input.size() > kMaxLine) {
        if (byPosition_)
            return Convert(input.substr(0, kMaxLine), out);
        out.Append(input);
        return kLongLine;
    }
    if (byPosition_) {
        ConvertByPosition(input, out);
        return nullptr;
    }
    return ConvertById(input, out);
}

const char *LineConverter::ConvertById(std::string_view input, Sink &out) const
{
    std::optional<Identifier> id;
    std::array<char, kInternalSize> buffer;
    const char *refused;
    if (options_.direction == Direction::From || options_.strict) {
        // --strict is --from the form its direction reads.
        const InputForm form = options_.direction == Direction::From ? options_.from
            : options_.direction == Direction::ToInternal            ? InputForm::Guid
                                                                     : InputForm::Internal;
        id = ReadForm(input, form, buffer);
        refused = NotOfForm(form);
    } else {
        id = Recognise(input);
        if (id && !(id->form() == Form::Guid ? acceptGuid_ : acceptInternal_))
            id.reset();
        refused = kNotRecognised;
    }
    if (!id) {
        out.Append(input);
        return IsBlankOnly(input) ? nullptr : refused;
    }
    if (options_.info) {
        char *o = out.Reserve(kMaxDescriptionSize);
        out.Commit(WriteDescription(*id, options_.letterCase, o));
    } else {
        Write(*id, out);
    }
    return nullptr;
}

void LineConverter::ConvertByPosition(std::string_view input, Sink &out) const
{
    char *const o = out.Reserve(onecid::kMaxResultSize);
    const std::size_t size = options_.direction == Direction::ToInternal
        ? onecid::GuidToInternalId(input, o)
        : onecid::InternalIdToGuid(input, o);
    ApplyCase(o, o + size, options_.letterCase);
    out.Commit(size);
}

ScanOptions ScanOptionsFor(const LineOptions &options)
{
    return { AcceptsGuid(options), AcceptsInternal(options), options.output, options.letterCase };
}

const char *LineConverter::ConvertPlainRun(
    const char *p, const char *end, Sink &out, std::uint64_t &lines) const
{
    if (options_.info)
        return p;
    for (;;) {
        if (plainRun_)
            p = RunPlainLinesInto(plainRun_, p, end, out, lines);
        // Other forms and CR LF line ends take the same shapes one line at a time.
        PlainLine line;
        if (!IsPlainLine(p, end, acceptGuid_, acceptInternal_, line))
            return p;
        char *o = out.Reserve(kMaxIdentifierSize + 2);
        const std::size_t size = WriteIdentifier(*line.id, options_.output, options_.letterCase, o);
        p += line.id->text().size();
        std::memcpy(o + size, p, line.lineEnd);
        out.Commit(size + line.lineEnd);
        p += line.lineEnd;
        ++lines;
    }
}

const char *LongLine::Start(std::string_view head, Sink &out)
{
    active_ = true;
    if (converter_->ConvertsByPosition()) {
        converter_->Convert(head, out); // its first kMaxLine bytes
        lastWasCr_ = head.back() == '\r';
        return nullptr;
    }
    out.Append(head);
    return kLongLine;
}

const char *LongLine::Continue(const char *p, const char *end, Sink &out)
{
    const char *lf
        = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char *const stop = lf == nullptr ? end : lf;
    if (converter_->ConvertsByPosition()) {
        if (stop > p)
            lastWasCr_ = stop[-1] == '\r';
        if (lf != nullptr)
            out.Append(lastWasCr_ ? "\r\n" : "\n");
    } else {
        out.Append(p, static_cast<std::size_t>(stop - p) + (lf != nullptr));
    }
    if (lf == nullptr)
        return end;
    active_ = false;
    return lf + 1;
}

} // namespace onecid
