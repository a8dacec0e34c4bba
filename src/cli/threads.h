// The few thread primitives that onecid -t uses: the standard ones, or on Windows, where
// mingw-w64's win32 thread model has no std::thread, the system's own.
#pragma once

#if defined(_WIN32)
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <windows.h>
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace onecid::cli {

#if defined(_WIN32)

// The lower-case lock and unlock are the names std::unique_lock calls, so the standard guards work
// on it. An SRW lock is not recursive: a thread that locks it again while holding it deadlocks.
class Mutex {
public:
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }
    SRWLOCK *Native() { return &lock_; }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

class ConditionVariable {
public:
    // The caller holds lock. Testing ready before the first sleep catches a notification sent
    // before the wait began, and testing after each wake-up absorbs spurious ones; the sleep
    // itself gives up the lock and takes it back.
    template <class Predicate> void wait(std::unique_lock<Mutex> &lock, Predicate ready)
    {
        while (!ready())
            SleepConditionVariableSRW(&variable_, lock.mutex()->Native(), INFINITE, 0);
    }
    void notify_one() { WakeConditionVariable(&variable_); }
    void notify_all() { WakeAllConditionVariable(&variable_); }

private:
    CONDITION_VARIABLE variable_ = CONDITION_VARIABLE_INIT;
};

class Thread {
public:
    // std::bind stores copies of the arguments, so an object to be shared must come as a pointer
    // or in std::ref.
    template <class Function, class... Args> explicit Thread(Function function, Args &&...args)
    {
        auto run = std::make_unique<std::function<void()>>(
            std::bind(function, std::forward<Args>(args)...));
        handle_ = CreateThread(nullptr, 0, Start, run.get(), 0, nullptr);
        if (handle_ == nullptr)
            throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
        // From here Start owns the heap object; had CreateThread failed, run would still free it
        // during the throw.
        run.release();
    }
    Thread(Thread &&other) noexcept
        : handle_(other.handle_)
    {
        other.handle_ = nullptr;
    }
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;
    // Closing the handle doesn't stop the thread; only join waits for it.
    ~Thread()
    {
        if (handle_ != nullptr)
            CloseHandle(handle_);
    }
    void join()
    {
        WaitForSingleObject(handle_, INFINITE);
        CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    static DWORD WINAPI Start(void *run)
    {
        const std::unique_ptr<std::function<void()>> function(
            static_cast<std::function<void()> *>(run));
        (*function)();
        return 0;
    }

    HANDLE handle_ = nullptr;
};

#else

using Mutex = std::mutex;
using ConditionVariable = std::condition_variable;
using Thread = std::thread;

#endif

} // namespace onecid::cli
