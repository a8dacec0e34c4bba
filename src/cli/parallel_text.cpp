// onecid -t over a large file mapped whole: worker threads convert chunks of whole lines, the
// calling thread cuts them, writes their results in input order and gives back the pages read.
#include "parallel_text.h"

#include "options.h"
#include "stream.h"
#include "threads.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#include <thread>
#endif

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
    bool outOfMemory = false; // its worker could not have the memory for its result
    std::string out;
};

// The line at p that has no LF within a chunk, converted to out up to just after its LF (or the
// end); returns where it ended, or null with lost set where the input shrank or failed. Each
// block's result waits in held until the file is known to have held the block.
const char *ConvertLongLine(InTextConverter text, const char *base, const char *p, const char *end,
    ByteSource &in, Output &out, Reporter &reporter, const char *&lost)
{
    std::string held;
    AppendingSink sink;
    sink.target = &held;
    Output blockOut(sink);
    while (p < end) {
        const auto size
            = std::min<std::size_t>(static_cast<std::size_t>(end - p), StreamConverter::kBlock);
        const auto *const lf = static_cast<const char *>(std::memchr(p, '\n', size));
        const char *const stop = lf == nullptr ? p + size : lf + 1;
        text.Feed({ p, static_cast<std::size_t>(stop - p) }, blockOut);
        p = stop;
        if (lf != nullptr || p == end)
            text.Finish(blockOut);
        blockOut.Flush();
        if ((lost = in.WholeLost(static_cast<std::size_t>(p - base))) != nullptr)
            return nullptr;
        out.Append(held);
        held.clear();
        reporter.Stream().Flush();
        if (out.Failed())
            return p;
        in.WholeUsed(static_cast<std::size_t>(p - base));
        if (lf != nullptr)
            break;
    }
    return p;
}

} // namespace

unsigned UsableCpus()
{
    // taskset, cgroups' cpusets, start /affinity and the like leave the process fewer CPUs than
    // the machine has.
#if defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(__builtin_popcountll(process));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::max<unsigned>(info.dwNumberOfProcessors, 1);
#else
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
#endif
}

bool ParallelTextPays(std::size_t size)
{
    return size >= kParallelTextMin && UsableCpus() > 1;
}

int ConvertTextInParallel(const InTextConverter &fresh, std::string_view whole, ByteSource &in,
    Output &out, Reporter &reporter)
{
    const unsigned workers = std::min(UsableCpus(), kMaxWorkers);
    const std::size_t slots = workers + kSpareChunks;
    std::vector<Chunk> chunks(slots);
    Mutex mutex;
    ConditionVariable work;
    ConditionVariable finished;
    std::size_t issued = 0; // chunks cut so far
    std::size_t taken = 0; // of those, taken by a worker (or skipped: long lines)
    bool stop = false;

    // Each worker's buffer, made before its thread, so that a worker never lacks one; a cache
    // line of its own, as each worker writes its buffer's size for every token.
    struct alignas(64) Worker {
        AppendingSink sink;
        Output out { sink };
    };
    const auto convert = [&](Worker &worker) {
        AppendingSink &sink = worker.sink;
        Output &chunkOut = worker.out;
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return stop || taken < issued; });
            if (stop)
                return;
            Chunk &chunk = chunks[taken++ % slots];
            if (chunk.longLine)
                continue;
            lock.unlock();
            try {
                // Room for the whole result at once: growing would copy it and fault in new
                // pages.
                chunk.out.clear();
                chunk.out.reserve(chunk.text.size() + chunk.text.size() / 8 + kMaxIdentifierSize);
                sink.target = &chunk.out;
                InTextConverter text = fresh;
                text.Feed(chunk.text, chunkOut);
                text.Finish(chunkOut);
                chunkOut.Flush();
            } catch (const std::bad_alloc &) {
                // Out of memory is the run's error, reported by the writer at this chunk.
                chunk.outOfMemory = true;
                std::string().swap(chunk.out);
            }
            lock.lock();
            chunk.done = true;
            finished.notify_one();
        }
    };
    std::vector<std::unique_ptr<Worker>> buffers;
    std::vector<Thread> threads;
    try {
        buffers.reserve(workers);
        threads.reserve(workers);
        while (threads.size() < workers) {
            buffers.push_back(std::make_unique<Worker>());
            threads.emplace_back(convert, std::ref(*buffers.back()));
        }
    } catch (const std::system_error &) {
        // Fewer threads than wanted still work; none leaves it to the caller.
    } catch (const std::bad_alloc &) {
    }
    if (threads.empty())
        return -1;

    const char *const begin = whole.data();
    const char *const end = begin + whole.size();
    const char *cut = begin; // where the next chunk starts; null while a long line is pending
    std::size_t written = 0;
    const char *lost = nullptr; // why the input's bytes are no longer there
    bool outOfMemory = false;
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
                chunk.outOfMemory = false;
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
        const char *chunkEnd = chunk.text.data() + chunk.text.size();
        if (chunk.outOfMemory) {
            outOfMemory = true;
            break;
        }
        // A chunk that met the pages lost goes no further: nothing of it is written.
        if (!chunk.longLine && (lost = in.WholeLost(static_cast<std::size_t>(chunkEnd - begin))))
            break;
        if (chunk.longLine) {
            try {
                chunkEnd = cut = ConvertLongLine(
                    fresh, begin, chunk.text.data(), end, in, out, reporter, lost);
            } catch (const std::bad_alloc &) {
                outOfMemory = true;
                break;
            }
            if (chunkEnd == nullptr)
                break;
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
    for (Thread &thread : threads)
        thread.join();
    if (outOfMemory)
        throw std::bad_alloc();
    if (lost != nullptr) {
        reporter.ReadError(out, lost);
        return kExitFailure;
    }
    return status;
}

} // namespace onecid::cli
