// onecid -t over a large file mapped whole: worker threads convert chunks of whole lines, the
// calling thread cuts them, writes their results in input order and gives back the pages read.
#include "parallel_text.h"

#include "options.h"
#include "stream.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace onecid::cli {
namespace {

// More workers than this gain nothing once the output is written at memory speed.
constexpr unsigned kMaxWorkers = 8;
// Chunks in flight beyond one per worker, so that none waits while the next is written.
constexpr std::size_t kSpareChunks = 4;

struct Chunk {
    std::string_view text;
    // A line longer than a chunk starts here: the writer converts it itself, a block at a time,
    // since its end and so its output size are unknown.
    bool longLine = false;
    bool done = false;
    std::string out;
};

// The line at p that has no LF within a chunk, converted to out up to just after its LF (or the
// end); returns where it ended, or null where the input shrank.
const char *ConvertLongLine(const LineConverter &converter, const char *base, const char *p,
    const char *end, ByteSource &in, Output &out, Reporter &reporter)
{
    InTextConverter text = converter.InText();
    while (p < end) {
        if (in.WholeShrank())
            return nullptr;
        const auto size
            = std::min<std::size_t>(static_cast<std::size_t>(end - p), StreamConverter::kBlock);
        const auto *const lf = static_cast<const char *>(std::memchr(p, '\n', size));
        const char *const stop = lf == nullptr ? p + size : lf + 1;
        text.Feed({ p, static_cast<std::size_t>(stop - p) }, out);
        p = stop;
        reporter.Stream().Flush();
        if (out.Failed())
            return p;
        in.WholeUsed(static_cast<std::size_t>(p - base));
        if (lf != nullptr)
            break;
    }
    if (in.WholeShrank())
        return nullptr;
    text.Finish(out);
    return p;
}

} // namespace

bool ParallelTextPays(std::size_t size)
{
    return size >= kParallelTextMin && std::thread::hardware_concurrency() > 1;
}

int ConvertTextInParallel(const LineConverter &converter, std::string_view whole, ByteSource &in,
    Output &out, Reporter &reporter)
{
    const unsigned workers = std::min(std::thread::hardware_concurrency(), kMaxWorkers);
    const std::size_t slots = workers + kSpareChunks;
    std::vector<Chunk> chunks(slots);
    std::mutex mutex;
    std::condition_variable work;
    std::condition_variable finished;
    std::size_t issued = 0; // chunks cut so far
    std::size_t taken = 0; // of those, taken by a worker (or skipped: long lines)
    bool stop = false;

    const auto convert = [&] {
        AppendingSink sink;
        Output chunkOut(sink);
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stop || taken < issued; });
            if (stop)
                return;
            Chunk &chunk = chunks[taken++ % slots];
            if (chunk.longLine)
                continue;
            lock.unlock();
            // Room for the whole result at once: growing would copy it and fault in new pages.
            chunk.out.clear();
            chunk.out.reserve(chunk.text.size() + chunk.text.size() / 8 + kMaxIdentifierSize);
            sink.target = &chunk.out;
            InTextConverter text = converter.InText();
            text.Feed(chunk.text, chunkOut);
            text.Finish(chunkOut);
            chunkOut.Flush();
            lock.lock();
            chunk.done = true;
            finished.notify_one();
        }
    };
    std::vector<std::thread> threads;
    try {
        while (threads.size() < workers)
            threads.emplace_back(convert);
    } catch (const std::system_error &) {
        // Fewer threads than wanted still work; none leaves it to the caller.
    }
    if (threads.empty())
        return -1;

    const char *const begin = whole.data();
    const char *const end = begin + whole.size();
    const char *cut = begin; // where the next chunk starts; null while a long line is pending
    std::size_t written = 0;
    bool shrank = false;
    int status = kExitConverted;
    for (;;) {
        {
            const std::lock_guard lock(mutex);
            for (; cut != nullptr && cut < end && issued - written < slots; ++issued) {
                Chunk &chunk = chunks[issued % slots];
                const auto rest = static_cast<std::size_t>(end - cut);
                const std::size_t lf
                    = rest <= kTextChunk ? rest - 1 : std::string_view(cut, kTextChunk).rfind('\n');
                chunk.longLine = lf == std::string_view::npos;
                chunk.done = chunk.longLine;
                if (chunk.longLine) {
                    chunk.text = { cut, 0 };
                    cut = nullptr;
                } else {
                    chunk.text = { cut, lf + 1 };
                    cut += lf + 1;
                }
            }
        }
        work.notify_all();
        if (written == issued)
            break;
        Chunk &chunk = chunks[written % slots];
        {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return chunk.done; });
        }
        // A chunk that met the pages lost goes no further: nothing of it is written.
        if (in.WholeShrank()) {
            shrank = true;
            break;
        }
        const char *chunkEnd = chunk.text.data() + chunk.text.size();
        if (chunk.longLine) {
            chunkEnd = cut
                = ConvertLongLine(converter, begin, chunk.text.data(), end, in, out, reporter);
            if (chunkEnd == nullptr) {
                shrank = true;
                break;
            }
        } else {
            out.Append(chunk.out);
        }
        ++written;
        reporter.Stream().Flush();
        if (out.Failed()) {
            status = kExitFailure;
            break;
        }
        in.WholeUsed(static_cast<std::size_t>(chunkEnd - begin));
    }
    {
        const std::lock_guard lock(mutex);
        stop = true;
    }
    work.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    if (shrank || (status == kExitConverted && in.WholeShrank())) {
        reporter.ReadError(out, kShrank);
        return kExitFailure;
    }
    return status;
}

} // namespace onecid::cli
