// onecid -t over a large file mapped whole: a chunk pipeline, whose worker threads convert chunks
// of whole lines that the calling thread cuts, writes in input order and gives back the pages of.
#include "parallel_text.h"

#include "options.h"
#include "stream.h"
#include "threads.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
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

// A cache line of its own: its worker writes the size of its result for every token.
struct alignas(64) Chunk {
    std::string_view text;
    // A line longer than a chunk starts here: the writer converts it itself, a block at a time,
    // since its end and so its output size are unknown.
    bool longLine = false;
    bool done = false;
    bool outOfMemory = false; // its worker could not have the memory for its result
    MemorySink out;
};

// The line at p that has no LF within a chunk, converted to out up to just after its LF (or the
// end); returns where it ended, or null with lost set where the input shrank or failed. Each
// block's result waits in held until the file is known to have held the block.
const char *ConvertLongLine(TextScanner text, const char *base, const char *p, const char *end,
    ByteSource &in, Output &out, Reporter &reporter, const char *&lost)
{
    MemorySink held;
    while (p < end) {
        const auto size
            = std::min<std::size_t>(static_cast<std::size_t>(end - p), StreamConverter::kBlock);
        const auto *const lf = static_cast<const char *>(std::memchr(p, '\n', size));
        const char *const stop = lf == nullptr ? p + size : lf + 1;
        text.Feed({ p, static_cast<std::size_t>(stop - p) }, held);
        p = stop;
        if (lf != nullptr || p == end)
            text.Finish(held);
        if ((lost = in.WholeLost(static_cast<std::size_t>(p - base))) != nullptr)
            return nullptr;
        out.Append(held.Text());
        held.Clear();
        reporter.Stream().Flush();
        if (out.Failed())
            return p;
        in.WholeUsed(static_cast<std::size_t>(p - base));
        if (lf != nullptr)
            break;
    }
    return p;
}

// A chunk pipeline over the mapped input: the calling thread is its reader, which cuts chunks of
// whole lines into a ring of slots, and its writer, which writes their results in input order;
// the workers convert them in between. The ring and its counts are shared under mutex_; a
// chunk's text and result pass between threads only through its done flag, set under mutex_.
class ChunkPipeline {
public:
    ChunkPipeline(const TextScanner &fresh, std::string_view whole, ByteSource &in, Output &out,
        Reporter &reporter, unsigned workers)
        : fresh_(fresh)
        , begin_(whole.data())
        , end_(whole.data() + whole.size())
        , in_(in)
        , out_(out)
        , reporter_(reporter)
        , wanted_(workers)
        , chunks_(workers + kSpareChunks)
        , cut_(begin_)
    {
    }
    ~ChunkPipeline() { Stop(); }
    ChunkPipeline(const ChunkPipeline &) = delete;
    ChunkPipeline &operator=(const ChunkPipeline &) = delete;

    /// Starts the workers; false when not one could start.
    bool Start();
    /// Cuts, waits for and writes every chunk on the calling thread, then stops the workers;
    /// returns the exit status, or throws std::bad_alloc where a chunk found no memory.
    int Run();

private:
    void Work();
    void Convert(Chunk &chunk) const;
    void Cut();
    Chunk &WaitForNext();
    bool Write(Chunk &chunk);
    void Stop();

    const TextScanner fresh_;
    const char *const begin_;
    const char *const end_;
    ByteSource &in_;
    Output &out_;
    Reporter &reporter_;
    const unsigned wanted_;
    std::vector<Thread> threads_;

    // Shared with the workers, under mutex_.
    Mutex mutex_;
    ConditionVariable work_;
    ConditionVariable finished_;
    std::vector<Chunk> chunks_; // the ring of slots
    std::size_t issued_ = 0; // chunks cut so far
    std::size_t taken_ = 0; // of those, taken by a worker (or skipped: long lines)
    bool stop_ = false;

    // The reader's and the writer's own.
    const char *cut_; // where the next chunk starts; null while a long line is pending
    std::size_t written_ = 0;
    const char *lost_ = nullptr; // why the input's bytes are no longer there
    bool outOfMemory_ = false;
    bool failed_ = false; // the output failed
};

bool ChunkPipeline::Start()
{
    try {
        threads_.reserve(wanted_);
        while (threads_.size() < wanted_)
            threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error &) {
        // Fewer threads than wanted still work.
    } catch (const std::bad_alloc &) {
    }
    return !threads_.empty();
}

void ChunkPipeline::Work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || taken_ < issued_; });
        if (stop_)
            return;
        Chunk &chunk = chunks_[taken_++ % chunks_.size()];
        if (chunk.longLine)
            continue;
        lock.unlock();
        Convert(chunk);
        lock.lock();
        chunk.done = true;
        finished_.notify_one();
    }
}

void ChunkPipeline::Convert(Chunk &chunk) const
{
    try {
        // Room for the whole result at once: growing would copy it and fault in new pages.
        chunk.out.Prepare(chunk.text.size() + chunk.text.size() / 8 + kMaxIdentifierSize);
        TextScanner text = fresh_;
        text.Feed(chunk.text, chunk.out);
        text.Finish(chunk.out);
    } catch (const std::bad_alloc &) {
        // Out of memory is the run's error, reported by the writer at this chunk.
        chunk.outOfMemory = true;
        chunk.out.Release();
    }
}

void ChunkPipeline::Cut()
{
    {
        const std::lock_guard lock(mutex_);
        for (; cut_ != nullptr && cut_ < end_ && issued_ - written_ < chunks_.size(); ++issued_) {
            Chunk &chunk = chunks_[issued_ % chunks_.size()];
            const auto rest = static_cast<std::size_t>(end_ - cut_);
            const std::size_t lf
                = rest <= kTextChunk ? rest - 1 : std::string_view(cut_, kTextChunk).rfind('\n');
            chunk.longLine = lf == std::string_view::npos;
            chunk.done = chunk.longLine;
            chunk.outOfMemory = false;
            if (chunk.longLine) {
                chunk.text = { cut_, 0 }; // NOLINT(bugprone-string-constructor): its start only
                cut_ = nullptr;
            } else {
                chunk.text = { cut_, lf + 1 };
                cut_ += lf + 1;
            }
        }
    }
    work_.notify_all();
}

Chunk &ChunkPipeline::WaitForNext()
{
    Chunk &chunk = chunks_[written_ % chunks_.size()];
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return chunk.done; });
    return chunk;
}

// Writes the chunk's result, or converts its long line; false where the run stops there.
bool ChunkPipeline::Write(Chunk &chunk)
{
    const char *chunkEnd = chunk.text.data() + chunk.text.size();
    if (chunk.outOfMemory) {
        outOfMemory_ = true;
        return false;
    }
    if (chunk.longLine) {
        try {
            chunkEnd = cut_ = ConvertLongLine(
                fresh_, begin_, chunk.text.data(), end_, in_, out_, reporter_, lost_);
        } catch (const std::bad_alloc &) {
            outOfMemory_ = true;
            return false;
        }
        if (chunkEnd == nullptr)
            return false;
    } else {
        // A chunk that met the pages lost goes no further: nothing of it is written.
        if ((lost_ = in_.WholeLost(static_cast<std::size_t>(chunkEnd - begin_))) != nullptr)
            return false;
        out_.Append(chunk.out.Text());
    }
    ++written_;
    reporter_.Stream().Flush();
    if (out_.Failed()) {
        failed_ = true;
        return false;
    }
    in_.WholeUsed(static_cast<std::size_t>(chunkEnd - begin_));
    return true;
}

int ChunkPipeline::Run()
{
    for (;;) {
        Cut();
        if (written_ == issued_ || !Write(WaitForNext()))
            break;
    }
    Stop();
    if (outOfMemory_)
        throw std::bad_alloc();
    if (lost_ != nullptr) {
        reporter_.ReadError(out_, lost_);
        return kExitFailure;
    }
    return failed_ ? kExitFailure : kExitConverted;
}

void ChunkPipeline::Stop()
{
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    for (Thread &thread : threads_)
        thread.join();
    threads_.clear();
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

int ConvertTextInParallel(const TextScanner &fresh, std::string_view whole, ByteSource &in,
    Output &out, Reporter &reporter)
{
    ChunkPipeline pipeline(fresh, whole, in, out, reporter, std::min(UsableCpus(), kMaxWorkers));
    // No thread could start: that leaves it to the caller.
    if (!pipeline.Start())
        return -1;
    return pipeline.Run();
}

} // namespace onecid::cli
