// The portable fast-path loop (SSE2 where the build has it), and its run into a sink.
#include "plain_run.h"

#include "predicates.h"
#include "shuffle.h"

namespace onecid {
namespace {

struct PortableOps {
    static bool IsGuidLine(const char *p) { return p[36] == '\n' && IsGuid36(p); }
    static bool IsHex32(const char *p) { return onecid::IsHex32(p); }
    static void WriteInternal(const char *guid, char *out)
    {
        ShuffleToInternal(guid, out);
        out[32] = '\n';
    }
    static void WriteGuid(const char *internal, char *out)
    {
        ShuffleToGuid(internal, out);
        out[36] = '\n';
    }
};

} // namespace

PlainRunFunction PortablePlainRun(bool guid, bool internal)
{
    return SelectPlainRun<PortableOps>(guid, internal);
}

const char *RunPlainLinesInto(
    PlainRunFunction plainRun, const char *p, const char *end, Sink &out, std::uint64_t &lines)
{
    constexpr std::size_t kChunk = Sink::kMaxReserve;
    for (;;) {
        PlainRun run { p, out.Reserve(kChunk), lines };
        char *const start = run.out;
        plainRun(run, end, start + kChunk);
        out.Commit(static_cast<std::size_t>(run.out - start));
        p = run.in;
        lines = run.lines;
        // The loop stops early only at a line it does not take.
        if (run.out + 37 <= start + kChunk)
            return p;
    }
}

} // namespace onecid
