// The program's entry on Windows: the arguments as UTF-8, whatever the ANSI code page, because
// main()'s argv would carry them in that code page and lose every character it lacks.
#include "fd_io.h"
#include "run.h"

#include <string>
#include <vector>
#include <windows.h>

namespace {

std::string ToUtf8(const wchar_t *text)
{
    // An unpaired surrogate becomes U+FFFD: UTF-8 has no form for it.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back(); // the terminating NUL
    return utf8;
}

} // namespace

int wmain(int argc, wchar_t **wargv)
{
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        args.push_back(ToUtf8(wargv[i]));
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    onecid::cli::PrepareStandardStreams();
    onecid::cli::FdSource in(0);
    onecid::cli::FdSink out(1);
    onecid::cli::FdSink err(2);
    return onecid::cli::Run(argc, argv.data(), in, out, err);
}
