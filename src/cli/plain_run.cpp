#include "plain_run.h"

#include "identifier.h"

namespace onecid::cli {
namespace {

// The portable loop; the same as the AVX2 one in plain_run_avx2.cpp.
template <bool kGuid, bool kInternal>
void PortableRun(PlainRun &run, const char *end, const char *outLimit)
{
    const char *p = run.in;
    char *o = run.out;
    std::uint64_t lines = 0;
    while (o + 37 <= outLimit && end - p >= 37) {
        if (kInternal && p[32] == '\n') {
            if (!IsHex32(p))
                break;
            ShuffleToGuid(p, o);
            o[36] = '\n';
            o += 37;
            p += 33;
        } else if (kGuid && p[36] == '\n' && IsGuid36(p)) {
            ShuffleToInternal(p, o);
            o[32] = '\n';
            o += 33;
            p += 37;
        } else {
            break;
        }
        ++lines;
    }
    run.in = p;
    run.out = o;
    run.lines += lines;
}

} // namespace

PlainRunFunction PortablePlainRun(bool guid, bool internal)
{
    if (guid && internal)
        return PortableRun<true, true>;
    return guid ? PortableRun<true, false> : PortableRun<false, true>;
}

} // namespace onecid::cli
