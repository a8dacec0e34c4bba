// The input a block at a time (lines, long lines, text, read errors), and the arguments.
#include "stream.h"

#include "options.h"
#include "parallel_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace onecid::cli {
namespace {

// After each block: show what is done when the input paused (a terminal, tail -f), and stop once
// the output has failed.
bool EndBlock(bool shortRead, Output &out, Reporter &reporter)
{
    if (shortRead)
        out.Flush();
    reporter.Stream().Flush();
    return !out.Failed();
}

} // namespace

long StreamConverter::ReadAfter(
    std::size_t have, ByteSource &in, bool &paused, Output &out, Reporter &reporter)
{
    const std::size_t wanted = kMaxPendingLine + kBlock - have;
    const long got = ReadRetrying(in, buffer_.get() + have, wanted);
    if (got < 0) {
        reporter.ReadError(out, std::strerror(errno));
        return -1;
    }
    paused = static_cast<std::size_t>(got) < wanted;
    return got;
}

bool CheckedSink::Write(const char *data, std::size_t size)
{
    if (lost_ == nullptr && reached_ > 0)
        lost_ = in_.WholeLost(reached_);
    if (lost_ != nullptr) {
        errno = 0;
        return false;
    }
    return out_.Write(data, size);
}

StreamConverter::StreamConverter(CheckedSink *checked)
    : buffer_(new char[kMaxPendingLine + kBlock])
    , checked_(checked)
{
}

int StreamConverter::ConvertMapped(TextScanner &text, std::string_view whole, ByteSource &in,
    CheckedSink &checked, Output &out, Reporter &reporter)
{
    for (std::size_t at = 0; at < whole.size();) {
        const std::string_view block = whole.substr(at, kBlock);
        at += block.size();
        // What this block makes may be written once the file is known to hold it.
        checked.Reached(at);
        text.Feed(block, out);
        if (at == whole.size())
            text.Finish(out);
        if (const char *lost = checked.Lost()) {
            reporter.ReadError(out, lost);
            return kExitFailure;
        }
        if (!EndBlock(false, out, reporter))
            return kExitFailure;
        in.WholeUsed(at);
    }
    return kExitConverted;
}

int StreamConverter::ConvertText(TextScanner text, ByteSource &in, Output &out, Reporter &reporter)
{
    // A file is converted where it lies, saving the copy that reading it would cost, where the
    // output checks that the file still holds what it converted.
    if (const std::string_view whole = checked_ != nullptr ? in.Whole() : std::string_view {};
        checked_ != nullptr && !whole.empty()) {
        // Large files in chunks on several CPUs; -1: no thread could start, nothing was done.
        if (ParallelTextPays(whole.size()))
            if (const int status = ConvertTextInParallel(text, whole, in, out, reporter);
                status >= 0)
                return status;
        return ConvertMapped(text, whole, in, *checked_, out, reporter);
    }
    for (;;) {
        bool paused = false;
        const long got = ReadAfter(0, in, paused, out, reporter);
        if (got <= 0) {
            if (got < 0)
                return kExitFailure;
            break;
        }
        const std::string_view block(buffer_.get(), static_cast<std::size_t>(got));
        text.Feed(block, out);
        // The converter keeps back the end of a block in case an identifier goes on in the next.
        // After a line end nothing can, and no token looks back past it, so a paused input
        // (tail -f) has its whole lines shown at once, with the same result as without a pause.
        if (paused && block.back() == '\n')
            text.Finish(out);
        if (!EndBlock(paused, out, reporter))
            return kExitFailure;
    }
    text.Finish(out);
    return kExitConverted;
}

int StreamConverter::ConvertLines(
    const LineConverter &converter, ByteSource &in, Output &out, Reporter &reporter)
{
    char *const base = buffer_.get();
    std::size_t have = 0;
    std::uint64_t line = 0;
    LongLine longLine(converter);
    for (;;) {
        bool paused = false;
        const long got = ReadAfter(have, in, paused, out, reporter);
        if (got <= 0) {
            if (got < 0)
                return kExitFailure;
            break;
        }
        // The pending head of a line holds no LF: searching it again would make slow writers
        // of long lines cost quadratic time.
        const char *searchFrom = base + have;
        have += static_cast<std::size_t>(got);
        const char *p = base;
        const char *const end = base + have;
        // Still inside a long line, the checks below must run for this block too, or a closed
        // output would go unnoticed until the line ends.
        if (longLine.Active())
            p = longLine.Continue(p, end, out);
        for (;;) {
            p = converter.ConvertPlainRun(p, end, out, line);
            searchFrom = std::max(searchFrom, p);
            const char *lf = static_cast<const char *>(
                std::memchr(searchFrom, '\n', static_cast<std::size_t>(end - searchFrom)));
            if (lf == nullptr)
                break;
            ++line;
            std::size_t size = static_cast<std::size_t>(lf - p);
            const bool cr = size > 0 && p[size - 1] == '\r';
            size -= cr;
            if (const char *what = converter.Convert({ p, size }, out))
                reporter.Report("line", line, what, { p, size });
            out.Append(cr ? "\r\n" : "\n");
            p = lf + 1;
        }
        const std::size_t rest = static_cast<std::size_t>(end - p);
        if (rest > kMaxPendingLine) {
            ++line;
            if (const char *what = longLine.Start({ p, rest }, out))
                reporter.Report("line", line, what, { p, rest });
            have = 0;
        } else {
            std::memmove(base, p, rest);
            have = rest;
        }
        if (!EndBlock(paused, out, reporter))
            return kExitFailure;
    }
    if (have > 0 && !longLine.Active()) {
        // A last line without LF keeps a trailing CR as its own.
        ++line;
        if (const char *what = converter.Convert({ base, have }, out))
            reporter.Report("line", line, what, { base, have });
    }
    return kExitConverted;
}

int ConvertArgumentLines(const LineConverter &converter, const std::vector<std::string> &ids,
    Output &out, Reporter &reporter)
{
    std::uint64_t number = 0;
    for (const std::string &id : ids) {
        ++number;
        std::string_view text = id;
        // An argument holding line breaks ("$(cat ids.txt)") is the lines it holds, as standard
        // input would be, so that output lines still stand one for one with input lines; its
        // reports name the line too. An empty argument is one empty line.
        const bool several = text.find('\n') != std::string_view::npos;
        std::uint64_t line = 1;
        do {
            const std::size_t lf = std::min(text.find('\n'), text.size());
            std::string_view input = text.substr(0, lf);
            const bool cr = lf < text.size() && input.ends_with('\r');
            input.remove_suffix(cr);
            if (const char *what = converter.Convert(input, out)) {
                if (several)
                    reporter.Report("argument", number, line, what, input);
                else
                    reporter.Report("argument", number, what, input);
            }
            out.Append(cr ? "\r\n" : "\n");
            text.remove_prefix(std::min(lf + 1, text.size()));
            ++line;
        } while (!text.empty());
    }
    return kExitConverted;
}

void ConvertArgumentText(TextScanner text, const std::vector<std::string> &ids, Output &out)
{
    for (const std::string &id : ids) {
        // Text has no long-line rule: tokens are short, so only they are bounded. A finished
        // scanner takes the next text afresh.
        text.Feed(id, out);
        text.Finish(out);
        if (!id.ends_with('\n'))
            out.Put('\n');
    }
}

} // namespace onecid::cli
