#pragma once

#include "output.h"

namespace onecid::cli {

/// Reads a file descriptor with plain read(2) (or _read on Windows).
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd)
        : fd_(fd)
    {
    }
    long Read(char *buffer, std::size_t size) override;

private:
    int fd_;
};

/// Writes a file descriptor with plain write(2), retrying short writes (on Windows, in
/// fd_io_windows.cpp: WriteFile, or WriteConsoleW in UTF-16 to a console).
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
/// Linux, larger pipe buffers and no SIGPIPE, so a closed output is a write error like any other.
void PrepareStandardStreams();

} // namespace onecid::cli
