/*
 * Converts identifiers from a byte stream or from the command line and turns the outcome into an
 * exit status. Run parses the arguments, then drives ConvertStream or ConvertArguments, and both
 * hand single inputs to LineConverter::Convert. The stream loop first lets ConvertCanonicalRun
 * take consecutive plain lines in bulk and uses Convert for the line where that stops. Converted
 * text gathers in one Output, while reasons for refusal go through the Reporter to another. Run
 * must flush the converted output before it settles the status, because a write error can surface
 * as late as that.
 */
#include "converter.h"

#include "onecid/conversion.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace onecid::cli {
namespace {

// The Convert functions return one of these as the reason to report, or nullptr when there is
// nothing to report.
constexpr const char *kNotRecognised = "not a recognised identifier";
constexpr const char *kNotGuid = "not a GUID";
constexpr const char *kNotInternal = "not an internal identifier";
// Given for input over kMaxLine; the limit is spelled out in the text, so the two must change
// together.
constexpr const char *kTooLong = "longer than 65536 bytes";

// Also true for an empty input, so empty lines pass through without a report.
bool IsBlankOnly(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), IsBlank);
}

// The line end at p: "\n" or "\r\n"; returns its length, or 0 if there is none.
inline std::size_t LineEnd(const char *p, const char *end)
{
    // A CR that is the last byte before end gives 0, as its LF may only come with the next read;
    // the line then stays pending.
    if (p < end && *p == '\n')
        return 1;
    return end - p >= 2 && p[0] == '\r' && p[1] == '\n' ? 2 : 0;
}

} // namespace

namespace {

bool HasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// The bulk routines take no letter case or output form, so any option that sets one, or asks for
// info, rules them out. A null result leaves the work to the one-line path in ConvertCanonicalRun.
PlainRunFunction ChoosePlainRun(const Options &options, bool guid, bool internal)
{
    if (options.info || options.output != OutputForm::Other
        || options.letterCase != LetterCase::AsTyped)
        return nullptr;
    if (const PlainRunFunction avx2 = HasAvx2() ? Avx2PlainRun(guid, internal) : nullptr)
        return avx2;
    return PortablePlainRun(guid, internal);
}

} // namespace

// plainRun_ is computed from acceptGuid_ and acceptInternal_, and members initialise in
// declaration order, so both must be declared before it. Auto accepts both forms; a fixed
// direction accepts only the form it converts from.
LineConverter::LineConverter(const Options &options)
    : options_(options)
    , acceptGuid_(options.direction != Direction::ToGuid)
    , acceptInternal_(options.direction != Direction::ToInternal)
    , anyText_(options.direction != Direction::Auto && !options.strict && !options.inText
          && !options.info)
    , plainRun_(ChoosePlainRun(options, acceptGuid_, acceptInternal_))
{
}

void LineConverter::Write(Identifier id, Output &out) const
{
    char *o = out.Reserve(kMaxIdentifierSize);
    out.Commit(WriteIdentifier(id, options_.output, options_.letterCase, o));
}

// Returns nullptr or the reason to report. Refused input is still written unchanged, so the output
// keeps one line for each input line.
const char *LineConverter::Convert(std::string_view input, Output &out) const
{
    if (input.size() > kMaxLine) {
        // Conversion by position uses just the head of an overlong line. The cut leaves exactly
        // kMaxLine bytes, so the inner call passes the size test and cannot recurse again.
        if (anyText_)
            return Convert(input.substr(0, kMaxLine), out);
        out.Append(input);
        return kTooLong;
    }
    if (options_.inText) {
        ConvertInText(input, out);
        return nullptr;
    }
    if (anyText_) {
        ConvertByPosition(input, out);
        return nullptr;
    }
    return ConvertById(input, out);
}

const char *LineConverter::ConvertById(std::string_view input, Output &out) const
{
    std::optional<Identifier> id;
    // Strict input must be the bare shape and nothing else: a GUID with a space before it is
    // refused here, while RecogniseShape ignores the blanks.
    if (options_.strict) {
        const bool guid = options_.direction == Direction::ToInternal;
        if (guid ? IsBareGuid(input) : IsBareInternal(input))
            id = Identifier { guid ? Form::Guid : Form::Internal, input };
        else {
            out.Append(input);
            return guid ? kNotGuid : kNotInternal;
        }
    } else {
        id = RecogniseShape(input);
        // A form that the direction does not convert from counts as unrecognised: with ToGuid, a
        // line that is already a GUID is copied and reported.
        if (id && !(id->form == Form::Guid ? acceptGuid_ : acceptInternal_))
            id.reset();
        if (!id) {
            out.Append(input);
            return IsBlankOnly(input) ? nullptr : kNotRecognised;
        }
    }
    if (options_.info) {
        char *o = out.Reserve(kMaxInfoSize);
        out.Commit(WriteInfo(*id, options_.letterCase, o));
    } else {
        Write(*id, out);
    }
    return nullptr;
}

// Reached only when anyText_ is set, which excludes Auto, so any direction other than ToInternal
// means ToGuid. The case is changed in the reserved space before Commit hands it over.
void LineConverter::ConvertByPosition(std::string_view input, Output &out) const
{
    char *const o = out.Reserve(onecid::kMaxResultSize);
    const std::size_t size = options_.direction == Direction::ToInternal
        ? onecid::GuidToInternalId(input, o)
        : onecid::InternalIdToGuid(input, o);
    ApplyCase(o, o + size, options_.letterCase);
    out.Commit(size);
}

// Looks at whole runs of word characters, so 32 hexadecimal digits inside a longer word, such as a
// 40-digit hash, stay as they are. copied marks the first input byte not yet written; text between
// identifiers goes out in one piece when the next one is found.
void LineConverter::ConvertInText(std::string_view input, Output &out) const
{
    const char *const begin = input.data();
    const char *const end = begin + input.size();
    const char *copied = begin;
    const char *p = begin;
    while (p < end) {
        if (!IsWordChar(*p)) {
            ++p;
            continue;
        }
        const char *const run = p;
        while (p < end && IsWordChar(*p))
            ++p;
        const std::size_t size = static_cast<std::size_t>(p - run);
        const char *from = run;
        std::optional<Identifier> id;
        if (size == 8 && acceptGuid_ && end - run >= 36 && IsGuid36(run)
            && (end - run == 36 || !IsWordChar(run[36]))) {
            // A dash ends a run, so a GUID shows up as a run of 8 and the other 28 characters are
            // checked ahead. p must then jump past them, or its later groups would be scanned as
            // runs of their own.
            id = Identifier { Form::Guid, { run, kGuidSize } };
            p = run + kGuidSize;
        } else if (!acceptInternal_) {
        } else if (size == 32 && IsHex32(run)) {
            id = Identifier { Form::Internal, { run, kInternalSize } };
        } else if (size == 34 && run[0] == '0' && (run[1] | 0x20) == 'x' && IsHex32(run + 2)) {
            // from stays at the start of the run, so the 0x prefix is replaced together with the
            // digits.
            id = Identifier { Form::Internal, { run + 2, kInternalSize } };
        } else if (size == 33 && (run[0] | 0x20) == 'x' && run > begin && run[-1] == '\\'
            && (run - 1 == begin || !IsWordChar(run[-2])) && IsHex32(run + 1)) {
            // The backslash is no word character and lies just before the run of x and 32 digits.
            // Moving from back by one makes the replacement cover it too.
            id = Identifier { Form::Internal, { run + 1, kInternalSize } };
            from = run - 1;
        }
        if (id) {
            out.Append(copied, static_cast<std::size_t>(from - copied));
            Write(*id, out);
            copied = p;
        }
    }
    // With no identifier found, copied is still begin and the whole input goes out unchanged.
    out.Append(copied, static_cast<std::size_t>(end - copied));
}

// p must be at the start of a line. Returns the start of the first line it does not take, or end;
// an unfinished last line is never taken. lines grows by one for each line written.
const char *LineConverter::ConvertCanonicalRun(
    const char *p, const char *end, Output &out, std::uint64_t &lines) const
{
    if (options_.info)
        return p;
    for (;;) {
        if (plainRun_) {
            constexpr std::size_t kChunk = 64 * 1024;
            for (;;) {
                // The run works on copies of the position and the line count, which are read back
                // after the call. At least 37 free bytes, a GUID and its LF, mean that the input
                // stopped it; with fewer the chunk is full and another is reserved.
                PlainRun run { p, out.Reserve(kChunk), lines };
                const char *const limit = run.out + kChunk;
                char *const start = run.out;
                plainRun_(run, end, limit);
                out.Commit(static_cast<std::size_t>(run.out - start));
                p = run.in;
                lines = run.lines;
                // The loop stops early only at a line it does not take.
                if (run.out + 37 <= limit)
                    break;
            }
        }
        // Other forms and CR LF line ends take the same shapes one line at a time.
        std::optional<Identifier> id;
        std::size_t endSize = 0;
        // The length test comes first because LineEnd and IsGuid36 read up to p + 36. endSize is
        // set again by the second test, so it belongs to the form that matched.
        if (acceptGuid_ && end - p > 36 && (endSize = LineEnd(p + 36, end)) != 0 && IsGuid36(p))
            id = Identifier { Form::Guid, { p, kGuidSize } };
        else if (acceptInternal_ && end - p > 32 && (endSize = LineEnd(p + 32, end)) != 0
            && IsHex32(p))
            id = Identifier { Form::Internal, { p, kInternalSize } };
        else
            return p;
        char *o = out.Reserve(kMaxIdentifierSize + 2);
        const std::size_t size = WriteIdentifier(*id, options_.output, options_.letterCase, o);
        p += id->form == Form::Guid ? kGuidSize : kInternalSize;
        // p is now at the line's own ending, which is copied as it is, so CR LF stays CR LF. The
        // loop then tries the bulk routine again.
        std::memcpy(o + size, p, endSize);
        out.Commit(size + endSize);
        p += endSize;
        ++lines;
    }
}

// Keeps the unfinished line at the front of the buffer and reads behind it. have never exceeds
// kPending between reads, so at least kBlock bytes are free for each one.
int ConvertStream(const LineConverter &converter, ByteSource &in, Output &out, Reporter &reporter)
{
    constexpr std::size_t kBlock = 256 * 1024;
    // A pending unfinished line holds at most kMaxLine bytes and a CR; more makes it a long line.
    constexpr std::size_t kPending = kMaxLine + 1;
    const std::unique_ptr<char[]> buffer(new char[kPending + kBlock]);
    char *const base = buffer.get();
    std::size_t have = 0;
    std::uint64_t line = 0;
    // While in a long line: its bytes are written through, or (for any-text conversion) dropped
    // after its head was converted, and only whether it ends in CR LF matters.
    bool inLong = false;
    bool lastWasCr = false;

    // The CR and LF can fall into different blocks. If a block ends in CR and the next starts with
    // LF, lf equals from and lastWasCr still holds the answer from before.
    const auto finishLong = [&](const char *from, const char *lf) {
        if (converter.ConvertsAnyText()) {
            if (lf > from)
                lastWasCr = lf[-1] == '\r';
            if (lastWasCr)
                out.Put('\r');
            out.Put('\n');
        } else {
            out.Append(from, static_cast<std::size_t>(lf + 1 - from));
        }
        inLong = false;
    };
    const auto continueLong = [&](const char *from, const char *to) {
        if (to == from)
            return;
        if (converter.ConvertsAnyText())
            lastWasCr = to[-1] == '\r';
        else
            out.Append(from, static_cast<std::size_t>(to - from));
    };
    // Counts the line here, at its start, so finishLong must not count it again. The report gets
    // only the part read so far.
    const auto startLong = [&](const char *from, const char *to) {
        ++line;
        const std::string_view head(from, static_cast<std::size_t>(to - from));
        if (converter.ConvertsAnyText()) {
            converter.Convert(head.substr(0, kMaxLine), out);
            lastWasCr = to[-1] == '\r';
        } else {
            out.Append(head);
            reporter.Report("line", line, kTooLong, head);
        }
        inLong = true;
    };

    for (;;) {
        const std::size_t wanted = kPending + kBlock - have;
        const long got = in.Read(base + have, wanted);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Saved first, since the flush may change errno. Lines already converted are still
            // written; the pending unfinished one is not.
            const int error = errno;
            out.Flush();
            char message[256];
            const int size = std::snprintf(
                message, sizeof message, "onecid: read error: %s\n", std::strerror(error));
            reporter.Stream().Append(message, static_cast<std::size_t>(size));
            return kExitFailure;
        }
        if (got == 0)
            break;
        // The pending head of a line holds no LF: searching it again would make slow writers
        // of long lines cost quadratic time.
        const char *searchFrom = base + have;
        have += static_cast<std::size_t>(got);
        const char *p = base;
        const char *const end = base + have;
        if (inLong) {
            const char *lf = static_cast<const char *>(std::memchr(p, '\n', have));
            if (lf == nullptr) {
                // Still inside the long line; the checks below must run for this block too, or
                // a closed output would go unnoticed until the line ends.
                continueLong(p, end);
                p = end;
            } else {
                finishLong(p, lf);
                p = lf + 1;
            }
        }
        for (;;) {
            p = converter.ConvertCanonicalRun(p, end, out, line);
            // The canonical run may have passed the old search start, and an LF found before p
            // would belong to a line already written.
            searchFrom = std::max(searchFrom, p);
            const char *lf = static_cast<const char *>(
                std::memchr(searchFrom, '\n', static_cast<std::size_t>(end - searchFrom)));
            if (lf == nullptr)
                break;
            ++line;
            // The CR is kept from Convert and put back afterwards: a GUID with CR LF has size 37
            // here and is converted as 36 characters.
            std::size_t size = static_cast<std::size_t>(lf - p);
            const bool cr = size > 0 && p[size - 1] == '\r';
            size -= cr;
            if (const char *what = converter.Convert({ p, size }, out))
                reporter.Report("line", line, what, { p, size });
            if (cr)
                out.Put('\r');
            out.Put('\n');
            p = lf + 1;
        }
        const std::size_t rest = static_cast<std::size_t>(end - p);
        // Exactly kPending bytes may still be a full line of kMaxLine with its CR, so only more
        // than that is surely too long. have becomes 0 because a long line's bytes have already
        // been dealt with.
        if (rest > kPending) {
            startLong(p, end);
            have = 0;
        } else {
            std::memmove(base, p, rest);
            have = rest;
        }
        // A short read means the input paused (a terminal, tail -f): show what is done so far.
        if (static_cast<std::size_t>(got) < wanted)
            out.Flush();
        reporter.Stream().Flush();
        if (out.Failed())
            return kExitFailure;
    }
    // have is 0 when the input ended in LF, so no extra empty line is counted.
    if (have > 0 && !inLong) {
        // A last line without LF keeps a trailing CR as its own.
        ++line;
        // The CR counts towards the limit here, so kMaxLine bytes and a final CR are too long. No
        // LF is added.
        if (const char *what = converter.Convert({ base, have }, out))
            reporter.Report("line", line, what, { base, have });
    }
    return kExitConverted;
}

// Each argument gives one output line, even when it is refused and copied unchanged; reports
// number them from 1.
int ConvertArguments(const LineConverter &converter, const std::vector<std::string> &ids,
    Output &out, Reporter &reporter)
{
    std::uint64_t number = 0;
    for (const std::string &id : ids) {
        ++number;
        if (const char *what = converter.Convert(id, out))
            reporter.Report("argument", number, what, id);
        out.Put('\n');
    }
    return kExitConverted;
}

namespace {

// Flushes at once, because the help and version path returns without another flush of err.
void ReportWriteError(Output &err, const Output &out)
{
    char message[256];
    const int size = std::snprintf(
        message, sizeof message, "onecid: write error: %s\n", std::strerror(out.Error()));
    err.Append(message, static_cast<std::size_t>(size));
    err.Flush();
}

} // namespace

int Run(int argc, char **argv, ByteSource &in, ByteSink &outSink, ByteSink &errSink)
{
    Output err(errSink);
    const Command command = ParseCommandLine(argc, argv);
    switch (command.action) {
    case Command::Help:
    case Command::Version: {
        Output out(outSink);
        out.Append(command.action == Command::Help ? UsageText() : VersionText());
        if (out.Flush())
            return kExitConverted;
        ReportWriteError(err, out);
        return kExitFailure;
    }
    case Command::UsageError:
        err.Append("onecid: ");
        err.Append(command.error);
        err.Append("\nTry 'onecid --help' for more information.\n");
        err.Flush();
        return kExitFailure;
    case Command::Convert:
        break;
    }
    const LineConverter converter(command.options);
    Output out(outSink);
    Reporter reporter(err);
    // Without identifiers on the command line the input stream is read.
    int status = command.options.ids.empty()
        ? ConvertStream(converter, in, out, reporter)
        : ConvertArguments(converter, command.options.ids, out, reporter);
    if (!out.Flush()) {
        ReportWriteError(err, out);
        status = kExitFailure;
    }
    // Reports change only a successful status, so a read or write failure keeps its own.
    if (status == kExitConverted && reporter.Reported())
        status = kExitReported;
    err.Flush();
    return status;
}

} // namespace onecid::cli
