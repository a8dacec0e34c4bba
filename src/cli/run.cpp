// The whole program over three streams: the command line, the conversion, the exit status.
#include "run.h"

#include "onecid/lines.h"
#include "options.h"
#include "report.h"
#include "row_binary.h"
#include "stream.h"
#include "utf16.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>

namespace onecid::cli {
namespace {

constexpr std::string_view kOutOfMemory = "onecid: out of memory\n";

void ReportWriteError(Output &err, const Output &out)
{
    char message[256];
    const int size = std::snprintf(
        message, sizeof message, "onecid: write error: %s\n", std::strerror(out.Error()));
    err.Append(message, static_cast<std::size_t>(size));
}

// The status once everything is written: a write error on either stream makes it a failure, and
// so does a mapped input that no longer holds what the last of the output came from (a failure
// of its own reported already).
int Finish(int status, Output &out, Output &err, const CheckedSink *checked = nullptr)
{
    if (!out.Flush()) {
        if (checked == nullptr || checked->Lost() == nullptr) {
            ReportWriteError(err, out);
        } else if (status != kExitFailure) {
            WriteReadError(err, checked->Lost());
        }
        status = kExitFailure;
    }
    if (!err.Flush())
        status = kExitFailure;
    return status;
}

// ONECID_FINDER: the kernels' limit that it names; false after reporting a name that is none
// or a kernel that this processor or build lacks.
bool ChooseKernels(Output &err)
{
    const char *const name = std::getenv("ONECID_FINDER");
    if (name == nullptr || *name == '\0')
        return true;
    const KernelChoice choice = UseKernels(name);
    if (choice.outcome == KernelChoice::Taken)
        return true;
    if (choice.outcome == KernelChoice::Lacking) {
        err.Append("onecid: ONECID_FINDER=");
        err.Append(name);
        err.Append(": this processor or build has no ");
        err.Append(choice.shown);
        err.Append(" finder\n");
        return false;
    }
    err.Append("onecid: ONECID_FINDER=");
    err.Append(name);
    err.Append(": not a finder (portable, sse2, avx2, avx512)\n");
    return false;
}

enum class Encoding { Plain, Utf8Bom, Utf16Le, Utf16Be };

// What the input's first bytes say of its encoding. A byte order mark is read only as far as it
// goes, so that a paused input (a terminal) is not waited on.
Encoding StartOf(ByteSource &in)
{
    static constexpr std::string_view kMarks[] = { "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF" };
    std::string_view start = in.Peek(3);
    for (;;) {
        bool partly = false;
        for (std::size_t i = 0; i < std::size(kMarks); ++i) {
            if (start.starts_with(kMarks[i]))
                return static_cast<Encoding>(i + 1);
            partly = partly || (!start.empty() && kMarks[i].starts_with(start));
        }
        if (!partly)
            return Encoding::Plain;
        const std::string_view more = in.Peek(3);
        if (more.size() <= start.size())
            return Encoding::Plain;
        start = more;
    }
}

// Takes the byte order mark off the input.
bool Skip(ByteSource &in, std::size_t size)
{
    char mark[3];
    for (std::size_t done = 0; done < size;) {
        const long got = ReadRetrying(in, mark, size - done);
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// The ways through the program, each a path of its own, chosen once from the options: lines
// (the per-line rules), text (-t) and RowBinary values of text (--row-binary).
enum class Mode { Lines, Text, RowBinary };

Mode ModeOf(const Options &options)
{
    if (options.rowBinary)
        return Mode::RowBinary;
    return options.inText ? Mode::Text : Mode::Lines;
}

// The mode's conversion of the input or, without one, of the arguments; returns the exit status.
int ConvertIn(Mode mode, const Options &options, ByteSource &in, CheckedSink &checked, Output &out,
    Reporter &reporter)
{
    const bool readsInput = options.ids.empty();
    switch (mode) {
    case Mode::Lines: {
        const LineConverter converter(options);
        if (!readsInput)
            return ConvertArgumentLines(converter, options.ids, out, reporter);
        return StreamConverter(&checked).ConvertLines(converter, in, out, reporter);
    }
    case Mode::Text:
        if (!readsInput) {
            ConvertArgumentText(TextScanner(ScanOptionsFor(options)), options.ids, out);
            return kExitConverted;
        }
        return StreamConverter(&checked).ConvertText(
            TextScanner(ScanOptionsFor(options)), in, out, reporter);
    case Mode::RowBinary:
        return ConvertRowBinary(TextScanner(ScanOptionsFor(options)), in, out, reporter);
    }
    return kExitFailure;
}

int Convert(const Options &options, ByteSource &in, ByteSink &outSink, Output &err)
{
    const Mode mode = ModeOf(options);
    Reporter reporter(err);
    const bool readsInput = options.ids.empty();
    if (readsInput && in.IsOutputFile()) {
        err.Append("onecid: input file is output file\n");
        err.Flush();
        return kExitFailure;
    }
    // A byte order mark is the text's, not its first line's: it is written back as it came. A
    // UTF-16 one makes the whole stream UTF-16, the output too; reports stay UTF-8.
    const Encoding encoding = readsInput && mode != Mode::RowBinary ? StartOf(in) : Encoding::Plain;
    const bool utf16 = encoding == Encoding::Utf16Le || encoding == Encoding::Utf16Be;
    const bool bigEndian = encoding == Encoding::Utf16Be;
    std::optional<Utf16Source> utf16In;
    std::optional<Utf16Sink> utf16Out;
    ByteSource *source = &in;
    ByteSink *sink = &outSink;
    if (encoding != Encoding::Plain && !Skip(in, encoding == Encoding::Utf8Bom ? 3 : 2)) {
        WriteReadError(err, std::strerror(errno));
        err.Flush();
        return kExitFailure;
    }
    if (utf16) {
        source = &utf16In.emplace(in, bigEndian, 2, reporter);
        sink = &utf16Out.emplace(outSink, bigEndian);
    }
    CheckedSink checked(*sink, *source);
    Output out(checked);
    int status = kExitConverted;
    try {
        if (encoding != Encoding::Plain)
            out.Append("\xEF\xBB\xBF"); // through the UTF-16 sink, the mark of that order
        status = ConvertIn(mode, options, *source, checked, out, reporter);
    } catch (const std::bad_alloc &) {
        // What was written is whole inputs, chunks or values: a prefix of the conversion.
        out.Flush();
        err.Append(kOutOfMemory);
        return Finish(kExitFailure, out, err, &checked);
    }
    char odd;
    if (std::uint64_t number; status == kExitConverted && utf16 && utf16In->OddByte(odd, number)) {
        // Nothing is dropped: the odd byte goes out as it came, after the rest.
        reporter.Report("byte", number, "the UTF-16 input ends in half a character", { &odd, 1 });
        if (out.Flush() && !outSink.Write(&odd, 1))
            status = kExitFailure;
    }
    if (status == kExitConverted && reporter.Reported())
        status = kExitReported;
    return Finish(status, out, err, &checked);
}

} // namespace

int Run(int argc, char **argv, ByteSource &in, ByteSink &outSink, ByteSink &errSink)
{
    try {
        Output err(errSink);
        const Command command = ParseCommandLine(argc, argv);
        switch (command.action) {
        case Command::Help:
        case Command::Version: {
            Output out(outSink);
            out.Append(command.action == Command::Help ? UsageText() : VersionText());
            return Finish(kExitConverted, out, err);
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
        if (!ChooseKernels(err)) {
            err.Flush();
            return kExitFailure;
        }
        return Convert(command.options, in, outSink, err);
    } catch (const std::bad_alloc &) {
        // Before any conversion: the command line, or the buffers.
        errSink.Write(kOutOfMemory.data(), kOutOfMemory.size());
        return kExitFailure;
    }
}

} // namespace onecid::cli
