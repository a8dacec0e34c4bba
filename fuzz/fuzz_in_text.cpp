// The in-text converter on any input: each candidate finder, fed the text in pieces of any sizes,
// writes what the portable loop writes for the whole text at once, and that is what the token
// rules applied line by line give.
#include "cpu.h"
#include "in_text.h"
#include "in_text_reference.h"
#include "memory_streams.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace onecid;
using namespace onecid::cli;

void Require(bool ok)
{
    if (!ok)
        std::abort();
}

// Set up once: the output's room is kept from input to input.
struct Shared {
    std::string text;
    std::vector<HexRunFinder> finders;
    Shared()
    {
        for (const KernelTable &kernels : RunnableKernels())
            finders.push_back(kernels.findHexRuns);
    }
};
Shared &State()
{
    static Shared state;
    return state;
}

struct Settings {
    bool guid;
    bool internal;
    OutputForm form;
    LetterCase letterCase;
};

// Pieces of sizes drawn from seed (0: the whole text at once).
std::string Convert(
    std::string_view text, const Settings &s, HexRunFinder finder, std::uint32_t seed)
{
    Shared &state = State();
    state.text.clear();
    StringSink out(state.text);
    InTextConverter converter(s.guid, s.internal, s.form, s.letterCase, finder);
    while (!text.empty()) {
        std::size_t piece = text.size();
        if (seed != 0) {
            seed = seed * 1103515245u + 12345u;
            piece = 1 + (seed >> 16) % (seed & 0x100 ? 100u : 4u);
        }
        piece = std::min(piece, text.size());
        converter.Feed(text.substr(0, piece), out);
        text.remove_prefix(piece);
    }
    converter.Finish(out);
    out.Flush();
    return state.text;
}

} // namespace

// Input: a byte of settings, two of a seed for the piece sizes, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t options = data[0];
    const Settings settings { (options & 3) != 1, (options & 3) != 2,
        static_cast<OutputForm>((options >> 2) % 5), static_cast<LetterCase>((options >> 5) % 3) };
    const std::uint32_t seed = (data[1] | data[2] << 8) + 1u;
    const std::string_view text(reinterpret_cast<const char *>(data + 3), size - 3);

    const std::string expected = Convert(text, settings, PortableHexRunFinder(), 0);
    Require(expected
        == ConvertInTextByLines(
            text, settings.guid, settings.internal, settings.form, settings.letterCase));
    for (const HexRunFinder finder : State().finders) {
        Require(Convert(text, settings, finder, 0) == expected);
        Require(Convert(text, settings, finder, seed) == expected);
    }
    return 0;
}
