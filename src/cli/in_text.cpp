#include "in_text.h"

#include "word_char.h"

#include <algorithm>
#include <cstring>

namespace onecid::cli {
namespace {

// A run of 32 bytes, each a hexadecimal digit or "-", one byte at a time.
const char *FindHexRunPortable(const char *from, const char *end)
{
    std::size_t run = 0;
    for (const char *p = from; p < end; ++p) {
        if (IsHexDigit(*p) || *p == '-') {
            if (++run == 32)
                return p - 31;
        } else {
            run = 0;
        }
    }
    return nullptr;
}

bool HasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

struct Token {
    const char *begin; // what is replaced
    const char *end;
    Identifier id;
};

// After a window at run that starts no token: the next token can start only after a "-".
const char *SkipPast(const char *run, const char *end)
{
    const char *p = run;
    while (p < end && IsHexDigit(*p))
        ++p;
    while (p < end && *p == '-')
        ++p;
    return p == run ? run + 1 : p;
}

} // namespace

HexRunFinder PortableHexRunFinder()
{
    return FindHexRunPortable;
}

HexRunFinder BestHexRunFinder()
{
    if (const HexRunFinder avx2 = HasAvx2() ? Avx2HexRunFinder() : nullptr)
        return avx2;
    if (const HexRunFinder sse2 = Sse2HexRunFinder())
        return sse2;
    return PortableHexRunFinder();
}

InTextConverter::InTextConverter(
    bool acceptGuid, bool acceptInternal, OutputForm form, LetterCase letterCase)
    : InTextConverter(acceptGuid, acceptInternal, form, letterCase, BestHexRunFinder())
{
}

InTextConverter::InTextConverter(bool acceptGuid, bool acceptInternal, OutputForm form,
    LetterCase letterCase, HexRunFinder finder)
    : acceptGuid_(acceptGuid)
    , acceptInternal_(acceptInternal)
    , form_(form)
    , letterCase_(letterCase)
    , finder_(finder)
    , plain_(form == OutputForm::Other && letterCase == LetterCase::AsTyped)
{
}

namespace {

// The token that the window of hexadecimal digits and "-" at run (the start of such a run, or
// where the search began) starts, if any. Text from lo on may be read; a token may not start
// before copied.
bool Recognise(bool acceptGuid, bool acceptInternal, const char *lo, const char *copied,
    const char *run, const char *end, Token &token)
{
    // A "-" at 8 makes only a GUID possible, none at 8 only the other forms.
    if (run[8] == '-') {
        if (!acceptGuid || end - run < 36 || !IsGuid36(run) || !NoWordBefore(lo, run)
            || !NoWordAt(run + 36, end))
            return false;
        token = { run, run + 36, { Form::Guid, { run, kGuidSize } } };
        return true;
    }
    if (!acceptInternal || !IsHex32(run) || !NoWordAt(run + 32, end))
        return false;
    token = { run, run + 32, { Form::Internal, { run, kInternalSize } } };
    if (NoWordBefore(lo, run))
        return true;
    // "0x" and "\x" make one token with the digits.
    if (run - copied >= 2 && (run[-1] | 0x20) == 'x' && (run[-2] == '0' || run[-2] == '\\')
        && NoWordBefore(lo, run - 2)) {
        token.begin = run - 2;
        return true;
    }
    return false;
}

} // namespace

const char *InTextConverter::Scan(
    const char *lo, const char *from, const char *end, bool final, Output &out)
{
    // Tokens starting before limit are decided here; the rest waits for more input.
    const char *const limit = final
        ? end
        : (end - from > static_cast<std::ptrdiff_t>(kLookahead) ? end - kLookahead : from);
    const char *copied = from;
    const char *stop = limit;
    const char *p = from;
    while (const char *run = finder_(p, end)) {
        if (run >= limit) {
            // "0x" or "\x" before it may belong to a token still undecided.
            stop = run - limit >= 2 ? limit : run - std::min<std::ptrdiff_t>(2, run - copied);
            break;
        }
        Token token;
        if (!Recognise(acceptGuid_, acceptInternal_, lo, copied, run, end, token)) {
            p = SkipPast(run, end);
            continue;
        }
        out.Append(copied, static_cast<std::size_t>(token.begin - copied));
        char *o = out.Reserve(kMaxIdentifierSize);
        if (!plain_)
            out.Commit(WriteIdentifier(token.id, form_, letterCase_, o));
        else if (token.id.form == Form::Guid)
            ShuffleToInternal(token.id.text.data(), o), out.Commit(kInternalSize);
        else
            ShuffleToGuid(token.id.text.data(), o), out.Commit(kGuidSize);
        copied = p = token.end;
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

void InTextConverter::Feed(std::string_view data, Output &out)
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

void InTextConverter::Finish(Output &out)
{
    if (keptSize_ > 0)
        Scan(carry_.data(), carry_.data() + contextSize_, carry_.data() + contextSize_ + keptSize_,
            true, out);
    contextSize_ = keptSize_ = 0;
}

} // namespace onecid::cli
