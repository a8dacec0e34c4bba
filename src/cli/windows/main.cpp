// The program's entry on Windows: the arguments as UTF-8, whatever the ANSI code page, because
// main()'s argv would carry them in that code page and lose every character it lacks.
#include "fd_io.h"
#include "onecid/text.h"
#include "run.h"

#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

int wmain(int argc, wchar_t **wargv)
{
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        args.push_back(onecid::Utf16ToUtf8(std::wstring_view(wargv[i])));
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
