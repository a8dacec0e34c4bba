// The public in-text scan over the block converter.
#include "onecid/scan.h"

#include "in_text.h"

namespace onecid {
namespace {

InTextConverter ConverterFor(const ScanOptions &options)
{
    return InTextConverter(options.guid, options.internal, options.form, options.letterCase);
}

// Output of a text is its size, and a little for identifiers that grow, as a rule.
std::size_t Expected(std::string_view text)
{
    return text.size() + text.size() / 8 + kMaxIdentifierSize;
}

} // namespace

struct TextScanner::State {
    InTextConverter converter;
};

TextScanner::TextScanner(ScanOptions options)
    : state_(std::make_unique<State>(State { ConverterFor(options) }))
{
}

TextScanner::~TextScanner() = default;
TextScanner::TextScanner(const TextScanner &other)
    : state_(std::make_unique<State>(*other.state_))
{
}
TextScanner &TextScanner::operator=(const TextScanner &other)
{
    *state_ = *other.state_;
    return *this;
}
TextScanner::TextScanner(TextScanner &&) noexcept = default;
TextScanner &TextScanner::operator=(TextScanner &&) noexcept = default;

void TextScanner::Feed(std::string_view piece, Sink &out)
{
    state_->converter.Feed(piece, out);
}

void TextScanner::Finish(Sink &out)
{
    state_->converter.Finish(out);
}

void TextScanner::Feed(std::string_view piece, std::string &out)
{
    StringSink sink(out, Expected(piece));
    state_->converter.Feed(piece, sink);
}

void TextScanner::Finish(std::string &out)
{
    // What waits is a few dozen bytes, an identifier among them at most.
    StringSink sink(out, 2 * kMaxIdentifierSize);
    state_->converter.Finish(sink);
}

std::string ReplaceInText(std::string_view text, ScanOptions options)
{
    // A scanner of its own on the stack: one allocation, the result's.
    InTextConverter converter = ConverterFor(options);
    std::string out;
    {
        StringSink sink(out, Expected(text));
        converter.Feed(text, sink);
        converter.Finish(sink);
    }
    return out;
}

} // namespace onecid
