#pragma once

#include "identifier.h"
#include "options.h"
#include "output.h"
#include "plain_run.h"
#include "report.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace onecid::cli {

/// Lines longer than this (without their line end) are never a recognised shape.
constexpr std::size_t kMaxLine = 64 * 1024;

/// Converts one input (a line without its line end, or an argument) as the options ask.
class LineConverter {
public:
    explicit LineConverter(const Options &options);

    /// Appends the converted input to out; returns what is wrong with it, or nullptr.
    const char *Convert(std::string_view input, Output &out) const;

    /// Converts the run of whole lines at p in canonical shapes only (the common case, done
    /// without the general rules); returns where that run ends and counts its lines.
    const char *ConvertCanonicalRun(
        const char *p, const char *end, Output &out, std::uint64_t &lines) const;

    /// True when every input converts whatever it holds, so a long line's result is that of its
    /// first kMaxLine bytes (the conversion never looks further than 36 characters).
    bool ConvertsAnyText() const { return anyText_; }

private:
    const char *ConvertById(std::string_view input, Output &out) const;
    void ConvertInText(std::string_view input, Output &out) const;
    void ConvertByPosition(std::string_view input, Output &out) const;
    void Write(Identifier id, Output &out) const;

    Options options_;
    bool acceptGuid_;
    bool acceptInternal_;
    bool anyText_;
    PlainRunFunction plainRun_;
};

/// Converts every line of in to out; returns the exit status.
int ConvertStream(const LineConverter &converter, ByteSource &in, Output &out, Reporter &reporter);

/// Converts each argument to a line of out; returns the exit status.
int ConvertArguments(const LineConverter &converter, const std::vector<std::string> &ids,
    Output &out, Reporter &reporter);

/// The whole program over the given streams: options, conversion, reports; returns the exit status.
int Run(int argc, char **argv, ByteSource &in, ByteSink &out, ByteSink &err);

} // namespace onecid::cli
