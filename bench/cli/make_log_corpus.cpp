// Writes a log corpus to standard output: make_log_corpus [--mixed] [LINES [SEED]]
// (--mixed: the profile denser in near misses).
#include "log_corpus.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

int main(int argc, char **argv)
{
    auto profile = onecid::bench::LogProfile::Tech;
    if (argc > 1 && std::string_view(argv[1]) == "--mixed") {
        profile = onecid::bench::LogProfile::Mixed;
        --argc, ++argv;
    }
    const std::uint64_t lines = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1500000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    constexpr std::uint64_t kBatch = 100000;
    for (std::uint64_t done = 0; done < lines; done += kBatch) {
        // One seed per batch keeps the memory small and the text the same for any LINES.
        const std::string text = onecid::bench::LogLines(
            lines - done < kBatch ? lines - done : kBatch, seed * 1000003 + done / kBatch, profile);
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
            std::perror("make_log_corpus: write error");
            return 2;
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 2;
}
