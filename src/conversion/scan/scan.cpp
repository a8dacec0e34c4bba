// The public in-text scan: the block converter writing into a string.
#include "onecid/scan.h"

#include "in_text.h"
#include "output.h"

namespace onecid {

// Everything that must outlast one call: the converter with its progress through the text, and the
// output path it writes to.
struct TextScanner::State {
    explicit State(const ScanOptions &options)
        : converter(options.guid, options.internal, options.form, options.letterCase)
    {
    }
    InTextConverter converter;
    AppendingSink sink;
    // Built from sink, so sink must be declared first. State sits on the heap, so moving a scanner
    // leaves both at their addresses.
    Output out { sink };
};

TextScanner::TextScanner(ScanOptions options)
    : state_(std::make_unique<State>(options))
{
}

// Defaulted here because unique_ptr needs State complete to delete it.
TextScanner::~TextScanner() = default;
TextScanner::TextScanner(TextScanner &&) noexcept = default;
TextScanner &TextScanner::operator=(TextScanner &&) noexcept = default;

void TextScanner::Feed(std::string_view piece, std::string &out)
{
    // Set on every call, before the converter writes, since each call may name another string.
    state_->sink.target = &out;
    state_->converter.Feed(piece, state_->out);
    // Empties the buffer while target still points to this caller's string.
    state_->out.Flush();
}

void TextScanner::Finish(std::string &out)
{
    state_->sink.target = &out;
    state_->converter.Finish(state_->out);
    state_->out.Flush();
}

std::string ReplaceInText(std::string_view text, ScanOptions options)
{
    TextScanner scanner(options);
    std::string out;
    scanner.Feed(text, out);
    scanner.Finish(out);
    return out;
}

} // namespace onecid
