#pragma once

#include "byte_source.h"
#include "onecid/lines.h"
#include "output.h"
#include "report.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace onecid::cli {

/// The output of a program whose input may be a mapped file, whose lost pages read as zeros
/// where it shrinks: a write goes on only while the file still holds every byte of Whole()
/// handed to the converter so far; else it fails, and Lost() says why.
class CheckedSink : public ByteSink {
public:
    CheckedSink(ByteSink &out, ByteSource &in)
        : out_(out)
        , in_(in)
    {
    }
    /// The first size bytes of Whole() have been handed to the converter.
    void Reached(std::size_t size) { reached_ = size; }
    bool Write(const char *data, std::size_t size) override;
    const char *Lost() const { return lost_; }

private:
    ByteSink &out_;
    ByteSource &in_;
    std::size_t reached_ = 0;
    const char *lost_ = nullptr;
};

/// Reads a stream a block at a time and converts its lines; its buffer serves stream after
/// stream.
class StreamConverter {
public:
    static constexpr std::size_t kBlock = 256 * 1024;

    /// checked: the output's sink, without which a mapped input is read as any other.
    explicit StreamConverter(CheckedSink *checked = nullptr);

    /// Converts every line of in to out; returns the exit status.
    int ConvertLines(
        const LineConverter &converter, ByteSource &in, Output &out, Reporter &reporter);
    /// Converts in to out as text with text, a fresh converter; returns the exit status.
    int ConvertText(TextScanner text, ByteSource &in, Output &out, Reporter &reporter);

private:
    /// Reads into the buffer after its first have bytes; returns the count
    /// (paused: fewer than there was room for), 0 at the end, or -1 after reporting the error.
    long ReadAfter(std::size_t have, ByteSource &in, bool &paused, Output &out, Reporter &reporter);
    int ConvertMapped(TextScanner &text, std::string_view whole, ByteSource &in,
        CheckedSink &checked, Output &out, Reporter &reporter);

    std::unique_ptr<char[]> buffer_;
    CheckedSink *checked_;
};

/// Converts each argument as the lines it holds, each to a line of out; returns the exit status.
int ConvertArgumentLines(const LineConverter &converter, const std::vector<std::string> &ids,
    Output &out, Reporter &reporter);

/// Converts each argument as a text of its own with text, each ending in a line break.
void ConvertArgumentText(TextScanner text, const std::vector<std::string> &ids, Output &out);

} // namespace onecid::cli
