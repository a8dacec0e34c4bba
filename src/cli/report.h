#pragma once

#include "onecid/text.h"
#include "output.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace onecid::cli {

/// Writes "onecid: read error: WHAT" and a line end to err.
void WriteReadError(Output &err, std::string_view what);

/// Writes "onecid: UNIT N: what: input" reports to an output.
class Reporter {
public:
    explicit Reporter(Output &err)
        : err_(err)
    {
    }

    void Report(const char *unit, std::uint64_t number, const char *what, std::string_view input);
    /// The same for the line of an argument that holds several: "argument N line M".
    void Report(const char *unit, std::uint64_t number, std::uint64_t line, const char *what,
        std::string_view input);
    /// Writes out what out holds, then "onecid: read error: WHAT" on standard error.
    void ReadError(Output &out, std::string_view what);
    bool Reported() const { return reported_; }
    Output &Stream() { return err_; }

private:
    void Write(const char *head, int size, std::string_view input);

    Output &err_;
    bool reported_ = false;
};

} // namespace onecid::cli
