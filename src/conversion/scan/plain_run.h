#pragma once

#include "onecid/sink.h"

#include <cstdint>

namespace onecid {

/// Position of a plain run: whole lines of bare identifiers ending in LF, written in the other
/// form.
struct PlainRun {
    const char *in;
    char *out;
    std::uint64_t lines;
};

/// Converts lines from run.in while they are bare GUIDs (kGuid) or bare internal identifiers and
/// fit before end, writing at most up to outLimit; stops at the first other line.
using PlainRunFunction = void (*)(PlainRun &run, const char *end, const char *outLimit);

/// The loop that both instruction sets share. Ops gives IsGuidLine (the 37 bytes at p hold a bare
/// GUID and its LF), IsHex32 (the 32 bytes at p are hexadecimal digits; the loop has checked the
/// LF after them), WriteInternal and WriteGuid (the other form and LF); it must be a type of the
/// calling file's own, so that each file keeps its instantiation.
template <class Ops, bool kGuid, bool kInternal>
void RunPlainLines(PlainRun &run, const char *end, const char *outLimit)
{
    const char *p = run.in;
    char *o = run.out;
    std::uint64_t lines = 0;
    // 37 bytes of output per line at most; 37 bytes of input are read for either shape.
    while (o + 37 <= outLimit && end - p >= 37) {
        if (kInternal && p[32] == '\n') {
            if (!Ops::IsHex32(p))
                break;
            Ops::WriteGuid(p, o);
            o += 37;
            p += 33;
        } else if (kGuid && Ops::IsGuidLine(p)) {
            Ops::WriteInternal(p, o);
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

/// RunPlainLines for the shapes asked for: GUIDs, internal identifiers, or both; null for
/// neither.
template <class Ops> PlainRunFunction SelectPlainRun(bool guid, bool internal)
{
    if (guid && internal)
        return RunPlainLines<Ops, true, true>;
    if (!guid && !internal)
        return nullptr;
    return guid ? RunPlainLines<Ops, true, false> : RunPlainLines<Ops, false, true>;
}

/// The conversion loops with SSE2 where the build has it, else plain C++.
PlainRunFunction PortablePlainRun(bool guid, bool internal);

/// Runs plainRun from p into out, a chunk of output at a time, until a line it does not take;
/// returns where that line starts and adds the lines converted to lines.
const char *RunPlainLinesInto(
    PlainRunFunction plainRun, const char *p, const char *end, Sink &out, std::uint64_t &lines);

/// The conversion loops built for AVX2, for CPUs that have it; null where the build has none.
PlainRunFunction Avx2PlainRun(bool guid, bool internal);

} // namespace onecid
