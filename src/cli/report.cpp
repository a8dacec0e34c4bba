// The reports on standard error: "onecid: line N: what: input", the input shown safely.
#include "report.h"

#include <cstdio>

namespace onecid::cli {

void Reporter::Report(
    const char *unit, std::uint64_t number, const char *what, std::string_view input)
{
    // A 20-digit number leaves unit and what 62 bytes together: snprintf returns the untruncated
    // length, and Write appends that many bytes of head.
    char head[96];
    const int size = std::snprintf(head, sizeof head, "onecid: %s %llu: %s: ", unit,
        static_cast<unsigned long long>(number), what);
    Write(head, size, input);
}

void Reporter::Report(const char *unit, std::uint64_t number, std::uint64_t line, const char *what,
    std::string_view input)
{
    // Two 20-digit numbers leave 68 bytes for unit and what.
    char head[128];
    const int size = std::snprintf(head, sizeof head, "onecid: %s %llu line %llu: %s: ", unit,
        static_cast<unsigned long long>(number), static_cast<unsigned long long>(line), what);
    Write(head, size, input);
}

void Reporter::Write(const char *head, int size, std::string_view input)
{
    // Convert turns a converted status into kExitReported on this flag.
    reported_ = true;
    err_.Append(head, static_cast<std::size_t>(size));
    // The input is written straight into err_'s buffer; the extra byte holds the LF, and Commit
    // counts only the bytes used.
    char *const o = err_.Reserve(kMaxShownInputSize + 1);
    const std::size_t shown = WriteShownInput(input, o);
    o[shown] = '\n';
    err_.Commit(shown + 1);
}

void WriteReadError(Output &err, std::string_view what)
{
    err.Append("onecid: read error: ");
    err.Append(what);
    err.Put('\n');
}

// Leaves reported_ alone: the caller returns the failure status itself, as ConvertRowBinary does.
void Reporter::ReadError(Output &out, std::string_view what)
{
    out.Flush();
    WriteReadError(err_, what);
}

} // namespace onecid::cli
