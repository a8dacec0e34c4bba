/*
 * Runs a child program to its end and gathers its exit status and what it writes. Both public
 * runners go through one routine, which sets up three pipes, spawns the child, then feeds its
 * input and drains its output in a single poll loop before waiting for it. Failures of the setup,
 * poll or wait calls throw std::runtime_error. Environment variables can replace the tested
 * program or put a runner in front of it.
 */
#include "process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void Check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed");
}

ProcessResult Run(const std::string &program, const std::vector<std::string> &args,
    const std::string &input, const char *stdinPath, bool closeOutput)
{
    // Our end of the input pipe may see its reader go; that must be an error, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    Check(pipe(in) == 0 && pipe(out) == 0 && pipe(err) == 0, "pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinPath)
        posix_spawn_file_actions_addopen(&actions, 0, stdinPath, O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child keeps only descriptors 0 to 2: a leftover copy of in[1] would stop its own
    // standard input from ever reaching end of file.
    for (int fd : { in[0], in[1], out[0], out[1], err[0], err[1] })
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<char *> argv;
    const char *const runner = std::getenv("ONECID_TEST_RUNNER");
    std::string path = program;
    // TestedProgram({}) is the ONECID_TEST_EXE value or empty, so the runner wraps only a program
    // given that way; argv is then runner, program, arguments.
    if (runner && *runner && program == TestedProgram({})) {
        path = runner;
        argv.push_back(const_cast<char *>(runner));
    }
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &arg : args)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    // Closed before the spawn, so even the child's first write finds no reader. The ignored
    // SIGPIPE is inherited, so that write fails with EPIPE instead of killing the child.
    if (closeOutput)
        close(out[0]);
    pid_t pid;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Check(spawned == 0, "posix_spawn");
    // While the parent held out[1] or err[1], the reads below would never see end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);

    ProcessResult result;
    std::size_t written = 0;
    int inFd = in[1];
    // A blocking write of the rest could wait for the program while the program waits for us
    // to read its output: write what the pipe takes, and read in between.
    fcntl(inFd, F_SETFL, fcntl(inFd, F_GETFL) | O_NONBLOCK);
    if (stdinPath || input.empty()) {
        close(inFd);
        inFd = -1;
    }
    int outFd = closeOutput ? -1 : out[0];
    int errFd = err[0];
    char buffer[65536];
    while (inFd >= 0 || outFd >= 0 || errFd >= 0) {
        // poll skips a negative descriptor and sets its revents to 0, so finished streams can stay
        // in the array.
        pollfd fds[3] = { { inFd, POLLOUT, 0 }, { outFd, POLLIN, 0 }, { errFd, POLLIN, 0 } };
        Check(poll(fds, 3, -1) >= 0 || errno == EINTR, "poll");
        if (inFd >= 0 && fds[0].revents) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            if (n > 0)
                written += static_cast<std::size_t>(n);
            // A child that stops reading early (EPIPE) only ends the feeding; its output is still
            // collected.
            if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        for (int i = 1; i <= 2; ++i) {
            int &fd = i == 1 ? outFd : errFd;
            if (fd < 0 || !fds[i].revents)
                continue;
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 1 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            else {
                close(fd);
                fd = -1;
            }
        }
    }
    int status = 0;
    Check(waitpid(pid, &status, 0) == pid, "waitpid");
    // Death by a signal becomes 128 plus its number, as in shells: SIGABRT, 6, gives 134.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace

std::string TestedProgram(const std::string &builtIn)
{
    const char *const exe = std::getenv("ONECID_TEST_EXE");
    return exe && *exe ? exe : builtIn;
}

ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
    const std::string &input, const char *stdinPath)
{
    return Run(program, args, input, stdinPath, false);
}

ProcessResult RunWithClosedOutput(
    const std::string &program, const std::vector<std::string> &args, const std::string &input)
{
    return Run(program, args, input, nullptr, true);
}
