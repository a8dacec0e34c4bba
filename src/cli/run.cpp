// The whole program over three streams: the command line, the conversion, the exit status.
#include "run.h"

#include "line_converter.h"
#include "options.h"
#include "report.h"
#include "row_binary.h"
#include "stream.h"

#include <cstdio>
#include <cstring>

namespace onecid::cli {
namespace {

void ReportWriteError(Output &err, const Output &out)
{
    char message[256];
    const int size = std::snprintf(
        message, sizeof message, "onecid: write error: %s\n", std::strerror(out.Error()));
    err.Append(message, static_cast<std::size_t>(size));
}

// The status once everything is written: a write error on either stream makes it a failure.
int Finish(int status, Output &out, Output &err)
{
    // out goes first, so that a report of its failure is already in err when err is flushed below.
    if (!out.Flush()) {
        ReportWriteError(err, out);
        status = kExitFailure;
    }
    // A failure here has no stream left to be told on, so only the status shows it.
    if (!err.Flush())
        status = kExitFailure;
    return status;
}

} // namespace

int Run(int argc, char **argv, ByteSource &in, ByteSink &outSink, ByteSink &errSink)
{
    Output err(errSink);
    Output out(outSink);
    const Command command = ParseCommandLine(argc, argv);
    switch (command.action) {
    case Command::Help:
    case Command::Version:
        out.Append(command.action == Command::Help ? UsageText() : VersionText());
        return Finish(kExitConverted, out, err);
    // The message goes through Finish like any other output, so err is flushed before the program
    // ends.
    case Command::UsageError:
        err.Append("onecid: ");
        err.Append(command.error);
        err.Append("\nTry 'onecid --help' for more information.\n");
        return Finish(kExitFailure, out, err);
    case Command::Convert:
        break;
    }
    const LineConverter converter(command.options);
    Reporter reporter(err);
    // RowBinary input is chosen first, whatever ids holds. Otherwise the arguments are converted
    // if there are some, and the input stream is read only when there are none.
    int status = command.options.rowBinary ? ConvertRowBinary(converter, in, out, reporter)
        : command.options.ids.empty()
        ? StreamConverter().Convert(converter, in, out, reporter)
        : ConvertArguments(converter, command.options.ids, out, reporter);
    // Only a run that otherwise succeeded is changed, so kExitFailure is not hidden by earlier
    // reports. Finish may still turn either status into a failure.
    if (status == kExitConverted && reporter.Reported())
        status = kExitReported;
    return Finish(status, out, err);
}

} // namespace onecid::cli
