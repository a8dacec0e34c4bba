#include "in_text.h"

#include "cpu.h"
#include "in_text_scan.h"
#include "word_char.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace onecid {
namespace {

struct Token {
    const char *begin; // what is replaced
    const char *end;
    Form form;
    const char *digits; // the identifier's text
};

// After a candidate at run that starts no token: no token starts among its digits and the dashes
// after them.
const char *SkipPast(const char *run, const char *end)
{
    const char *p = run;
#if defined(__SSE2__)
    // 16 digits at a time: the runs that fail are 32 digits or more.
    for (; end - p >= 16; p += 16) {
        const unsigned other
            = ~static_cast<unsigned>(_mm_movemask_epi8(detail::HexLanes(detail::Load(p)))) & 0xFFFF;
        if (other != 0) {
            p += __builtin_ctz(other);
            break;
        }
    }
#endif
    while (p < end && IsHexDigit(*p))
        ++p;
    while (p < end && IsDashByte(*p))
        ++p;
    return p == run ? run + 1 : p;
}

} // namespace

HexRunFinder PortableHexRunFinder()
{
    return FindCandidatesBytewise;
}

InTextConverter::InTextConverter(
    bool acceptGuid, bool acceptInternal, OutputForm form, LetterCase letterCase)
    : InTextConverter(acceptGuid, acceptInternal, form, letterCase, ActiveKernels().findHexRuns)
{
}

InTextConverter::InTextConverter(bool acceptGuid, bool acceptInternal, OutputForm form,
    LetterCase letterCase, HexRunFinder finder)
    : acceptGuid_(acceptGuid)
    , acceptInternal_(acceptInternal)
    , form_(form)
    , letterCase_(letterCase)
    , finder_(finder)
    , plainRun_(form == OutputForm::Other && letterCase == LetterCase::AsTyped
              ? ActiveKernels().PlainRunFor(acceptGuid, acceptInternal)
              : nullptr)
{
}

namespace {

// The token that the candidate at run starts, if any. Text from lo on may be read; a token may
// not start before copied.
bool Recognise(bool acceptGuid, bool acceptInternal, const char *lo, const char *copied,
    const char *run, const char *end, Token &token)
{
    // The finder has checked that 32 digits or the GUID pattern start at run: one dash tells them
    // apart.
    if (IsDashByte(run[layout::DashBefore(2)])) {
        if (!acceptGuid || !NoWordBefore(lo, run) || !NoWordAt(run + kGuidSize, end))
            return false;
        token = { run, run + kGuidSize, Form::Guid, run };
        return true;
    }
    if (!acceptInternal || !NoWordAt(run + 32, end))
        return false;
    token = { run, run + 32, Form::Internal, run };
    if (NoWordBefore(lo, run))
        return true;
    // "0x" and "\x" make one token with the digits, and so does "\\x": a bytea literal whose
    // backslash string escaping doubled.
    if (run - copied < 2 || (run[-1] | 0x20) != 'x' || (run[-2] != '0' && run[-2] != '\\'))
        return false;
    if (run[-2] == '\\' && run - copied >= 3 && run[-3] == '\\' && NoWordBefore(lo, run - 3)) {
        token.begin = run - 3;
        return true;
    }
    if (NoWordBefore(lo, run - 2)) {
        token.begin = run - 2;
        return true;
    }
    return false;
}

// Appends the text from copied to token and returns room for an identifier after it,
// uncommitted.
char *CopyBefore(const char *copied, const char *token, Sink &out)
{
    const auto size = static_cast<std::size_t>(token - copied);
    // One reservation for the text and the identifier: the C library's copy of a short stretch
    // is a few overlapping vector moves, no loop.
    if (size <= Sink::kMaxReserve - kMaxIdentifierSize) {
        char *const o = out.Reserve(size + kMaxIdentifierSize);
        std::memcpy(o, copied, size);
        out.Commit(size);
        return o + size;
    }
    out.Append(copied, size);
    return out.Reserve(kMaxIdentifierSize);
}

// The identifier of token in form and letterCase into out. A "\\x" token written as a \x
// literal keeps its escaping: it stands in a string literal that the reader unescapes, and one
// backslash there would be read as escaping the "x".
std::size_t WriteToken(const Token &token, OutputForm form, LetterCase letterCase, char *out)
{
    const Identifier id(
        token.form, { token.digits, token.form == Form::Guid ? kGuidSize : kInternalSize });
    if (form == OutputForm::Pg && token.digits - token.begin == 3) {
        // The room for an identifier has space for it: a \x literal is shorter than a GUID.
        static_assert(kInternalSize + 3 <= kMaxIdentifierSize);
        *out = '\\';
        return 1 + WriteIdentifier(id, form, letterCase, out + 1);
    }
    return WriteIdentifier(id, form, letterCase, out);
}

} // namespace

// The LF at p-1 and the whole lines of bare identifiers from p, in the other form; returns where
// those lines end.
const char *InTextConverter::PlainLines(const char *p, const char *end, Sink &out) const
{
    out.Put('\n');
    std::uint64_t lines = 0;
    return RunPlainLinesInto(plainRun_, p, end, out, lines);
}

const char *InTextConverter::Scan(
    const char *lo, const char *from, const char *end, bool final, Sink &out)
{
    // Tokens starting before limit are decided here; the rest waits for more input.
    const char *const limit = final
        ? end
        : (end - from > static_cast<std::ptrdiff_t>(kLookahead) ? end - kLookahead : from);
    const char *copied = from;
    const char *stop = limit;
    const char *p = from;
    // Candidates are found many at a time; those that a token or a skip has passed are dropped.
    // Starting and ending a call costs the finder some of its steps, so it is asked for many;
    // the first ask is small, as a list of bare identifiers skips what the finder found in it.
    constexpr std::size_t kRoom = 1024;
    const char *found[kRoom];
    std::size_t room = 64;
    std::size_t count = 0;
    std::size_t next = 0;
    const char *search = from; // where the finder goes on
    bool more = true; // the finder may have more
    for (;;) {
        if (next == count) {
            if (!more)
                break;
            count = finder_(std::max(search, p), end, found, room);
            next = 0;
            if (count < room) {
                more = false;
                if (count == 0)
                    break;
            } else {
                // Past the digits of the last one: no run starts among them.
                search = found[room - 1] + 1;
                while (search < end && IsHexDigit(*search))
                    ++search;
                room = kRoom;
            }
        }
        const char *const run = found[next++];
        if (run < p)
            continue;
        if (run >= limit) {
            // "0x", "\x" or "\\x" before it may belong to a token still undecided.
            stop = run - limit >= kPrefix ? limit
                                          : run - std::min<std::ptrdiff_t>(kPrefix, run - copied);
            break;
        }
        Token token;
        if (!Recognise(acceptGuid_, acceptInternal_, lo, copied, run, end, token)) {
            p = SkipPast(run, end);
            continue;
        }
        char *const o = CopyBefore(copied, token.begin, out);
        std::size_t size;
        if (plainRun_ == nullptr)
            size = WriteToken(token, form_, letterCase_, o);
        else if (token.form == Form::Guid)
            ShuffleToInternal(token.digits, o), size = kInternalSize;
        else
            ShuffleToGuid(token.digits, o), size = kGuidSize;
        out.Commit(size);
        copied = p = token.end;
        // An identifier alone on its line: the lines after it may be too, as in a list of them.
        if (plainRun_ != nullptr && end - p > 37 && *p == '\n' && token.begin > lo
            && token.begin[-1] == '\n')
            copied = p = PlainLines(p + 1, end, out);
    }
    if (stop > copied) {
        out.Append(copied, static_cast<std::size_t>(stop - copied));
        copied = stop;
    }
    return copied;
}

void InTextConverter::Keep(const char *lo, const char *frontier, const char *end)
{
    const char *const context
        = frontier - lo > static_cast<std::ptrdiff_t>(kContext) ? frontier - kContext : lo;
    std::memmove(carry_.data(), context, static_cast<std::size_t>(end - context));
    contextSize_ = static_cast<std::size_t>(frontier - context);
    keptSize_ = static_cast<std::size_t>(end - frontier);
}

void InTextConverter::Feed(std::string_view data, Sink &out)
{
    if (data.empty())
        return;
    const char *const end = data.data() + data.size();
    const char *from = data.data();
    if (contextSize_ + keptSize_ > 0) {
        // What was kept back and the start of this block, scanned together: everything that
        // depends on the kept bytes is decided within this stretch.
        char *const base = carry_.data();
        char *const start = base + contextSize_ + keptSize_;
        const std::size_t take = std::min(data.size(), kStitch);
        std::memcpy(start, data.data(), take);
        const char *const frontier = Scan(base, base + contextSize_, start + take, false, out);
        if (take == data.size()) {
            Keep(base, frontier, start + take);
            return;
        }
        from += frontier - start;
    }
    Keep(data.data(), Scan(data.data(), from, end, false, out), end);
}

void InTextConverter::Finish(Sink &out)
{
    if (keptSize_ > 0)
        Scan(carry_.data(), carry_.data() + contextSize_, carry_.data() + contextSize_ + keptSize_,
            true, out);
    contextSize_ = keptSize_ = 0;
}

} // namespace onecid
