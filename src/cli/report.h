#pragma once

#include "output.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace onecid::cli {

/// Characters of an input that a report shows.
constexpr std::size_t kShownCharacters = 80;

/// The most bytes WriteShownInput writes: a shown character may be a three-byte sequence
/// escaped as \xHH for each byte.
constexpr std::size_t kMaxShownInputSize = kShownCharacters * 3 * 4;

/// Writes input as reports show it: its first kShownCharacters characters, with control
/// characters (C0, DEL, C1), bidirectional overrides and isolates, and bytes that start no
/// well-formed UTF-8 sequence written as \xHH for each byte, so that no input can move the
/// terminal's cursor or reorder what it shows. out has room for kMaxShownInputSize bytes;
/// returns the bytes written.
std::size_t WriteShownInput(std::string_view input, char *out);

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
    bool Reported() const { return reported_; }
    Output &Stream() { return err_; }

private:
    void Write(const char *head, int size, std::string_view input);

    Output &err_;
    bool reported_ = false;
};

} // namespace onecid::cli
