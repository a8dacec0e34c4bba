#pragma once

#include "byte_source.h"
#include "output.h"

namespace onecid::cli {

/// Reads a file descriptor with plain read(2); a regular file can also be had whole, mapped
/// (Whole). On Windows (windows/fd_io.cpp): _read, or ReadConsoleW from a console, and a disk
/// file mapped with CreateFileMapping.
class FdSource : public ByteSource {
public:
    /// Reads fd; output is the descriptor the program's output goes to, for IsOutputFile.
    explicit FdSource(int fd, int output = 1)
        : fd_(fd)
        , output_(output)
    {
    }
    long Read(char *buffer, std::size_t size) override;
    std::string_view Peek(std::size_t size) override;
    bool IsOutputFile() const override;
    ~FdSource() override;
    FdSource(const FdSource &) = delete;
    FdSource &operator=(const FdSource &) = delete;
    std::string_view Whole() override;
    const char *WholeLost(std::size_t size) override;
    void WholeUsed(std::size_t size) override;

private:
    void *map_ = nullptr; // the view of the file
    std::size_t mapSize_ = 0;
    long long mapStart_ = 0; // the file offset of the mapping's start
    std::size_t wholeOffset_ = 0; // of Whole() in the mapping
    std::size_t released_ = 0; // bytes from the mapping's start given back
#if defined(_WIN32)
    void *mapping_ = nullptr; // the file mapping object of the view
#endif
    // What Peek read from a pipe or a terminal, handed out again by Read.
    char peeked_[16];
    std::size_t peekedBegin_ = 0;
    std::size_t peekedEnd_ = 0;
    int fd_;
    int output_;
};

/// Writes a file descriptor with plain write(2), retrying short writes (on Windows, in
/// windows/fd_io.cpp: WriteFile, or WriteConsoleW in UTF-16 to a console).
class FdSink : public ByteSink {
public:
    explicit FdSink(int fd)
        : fd_(fd)
    {
    }
    bool Write(const char *data, std::size_t size) override;

private:
    int fd_;
};

/// Puts the standard streams into the state the converter needs: binary mode on Windows; on
/// Linux, larger pipe buffers, and SIGPIPE held back until a write finds its reader gone, which
/// then ends the program by that signal, as it ends cat.
void PrepareStandardStreams();

} // namespace onecid::cli
