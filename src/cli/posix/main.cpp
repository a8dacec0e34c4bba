// The program's entry on POSIX systems.
#include "fd_io.h"
#include "run.h"

int main(int argc, char **argv)
{
    onecid::cli::PrepareStandardStreams();
    onecid::cli::FdSource in(0);
    onecid::cli::FdSink out(1);
    onecid::cli::FdSink err(2);
    return onecid::cli::Run(argc, argv, in, out, err);
}
