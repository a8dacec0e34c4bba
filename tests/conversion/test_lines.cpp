// The line converter's plain-run loops: each instruction set's against the portable one.
#include "cpu.h"
#include "random_lines.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>

namespace {

using namespace onecid;

// Walks one random input with each further kernel table and the portable one in lockstep, for
// every non-empty choice of GUIDs and internal identifiers. Where portable is the only runnable
// table, the loop body never runs and the test passes.
TEST(PlainRun, EveryInstructionSetAgreesWithPortable)
{
    std::mt19937 random(3);
    std::string input;
    for (int i = 0; i < 20000; ++i)
        input += onecid::test::RandomLine(random);
    const KernelTable &portable = RunnableKernels().front();
    for (const KernelTable &kernels : RunnableKernels().subspan(1))
        for (const auto &[guid, internal] :
            { std::pair(true, true), { true, false }, { false, true } }) {
            SCOPED_TRACE(std::string(kernels.shown) + (guid ? " GUIDs" : "")
                + (internal ? " internal" : ""));
            const PlainRunFunction tested = kernels.PlainRunFor(guid, internal);
            const PlainRunFunction reference = portable.PlainRunFor(guid, internal);
            // Room for two converted lines at most, a GUID line taking 36 characters plus its line
            // end, so runs also stop for lack of output space.
            std::string a(80, '\0'), b(80, '\0');
            for (const char *p = input.data(), *end = p + input.size(); p < end;) {
                PlainRun x { p, a.data(), 0 }, y { p, b.data(), 0 };
                tested(x, end, a.data() + a.size());
                reference(y, end, b.data() + b.size());
                ASSERT_EQ(x.in, y.in) << "at byte " << p - input.data();
                ASSERT_EQ(x.lines, y.lines);
                // Only the bytes up to each out pointer count as output; what lies beyond may
                // differ.
                ASSERT_EQ(a.substr(0, static_cast<std::size_t>(x.out - a.data())),
                    b.substr(0, static_cast<std::size_t>(y.out - b.data())));
                // A run that took nothing stopped at a line it doesn't convert, so step past its
                // LF or the loop would never end. This relies on the input ending in LF, since
                // memchr returns null without one.
                p = x.in == p ? static_cast<const char *>(
                                    std::memchr(p, '\n', static_cast<std::size_t>(end - p)))
                        + 1
                              : x.in;
            }
        }
}

} // namespace
