// What onecid.exe does on Windows alone, run under Wine (ONECID_TEST_RUNNER) through real pipes
// and a real terminal.
#include "process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kExe = TestedProgram("");
const std::string kRunner
    = std::getenv("ONECID_TEST_RUNNER") ? std::getenv("ONECID_TEST_RUNNER") : "";

const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";

// Runs onecid.exe in a terminal: its console is that terminal. shellWords follow the program in
// a shell command line (arguments, redirections).
ProcessResult RunInTerminal(const std::string &shellWords)
{
    return RunProcess("/usr/bin/script",
        { "-qec", "\"" + kRunner + "\" \"" + kExe + "\" " + shellWords, "/dev/null" }, "");
}

// On a console the text goes out as UTF-16, which Wine's console shows on the terminal in UTF-8.
// Written as UTF-8 bytes, it would show in the console's OEM code page instead.
TEST(OnecidWindows, ConsoleShowsUnicode)
{
    const ProcessResult converted = RunInTerminal("Жук");
    // The line written through, and the report of it on standard error, the same console.
    EXPECT_NE(converted.out.find("Жук\r"), std::string::npos) << converted.out;
    EXPECT_NE(converted.out.find("onecid: argument 1: not a recognised identifier: Жук\r"),
        std::string::npos)
        << converted.out;
    EXPECT_EQ(converted.status, 1);

    const ProcessResult help = RunInTerminal("--help");
    EXPECT_NE(help.out.find("usage: onecid [OPTION]... [ID]..."), std::string::npos) << help.out;
    EXPECT_EQ(help.status, 0);
}

TEST(OnecidWindows, ConsoleKeepsCharactersCutBetweenWrites)
{
    // Longer than the output buffer, so one write ends inside a character and the next goes on.
    const std::string path
        = testing::TempDir() + "onecid_console_line_" + std::to_string(getpid()) + ".txt";
    std::string line = "x";
    for (int i = 0; i < 200000; ++i)
        line += "ж";
    std::ofstream(path, std::ios::binary) << line << "\n";
    const ProcessResult result = RunInTerminal("<" + path + " 2>/dev/null");
    std::remove(path.c_str());
    EXPECT_NE(result.out.find("жжж"), std::string::npos);
    EXPECT_EQ(result.out.find("\xEF\xBF\xBD"), std::string::npos)
        << "U+FFFD shown for a cut character";
}

// Starts onecid.exe with args on a new terminal, types text into it once Wine's console reads the
// terminal, and returns what the terminal shows when it shows `until` (or after a minute).
std::string TypeIntoConsole(
    const std::vector<std::string> &args, const std::string &text, const std::string &until)
{
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char *> argv { const_cast<char *>(kRunner.c_str()),
            const_cast<char *>(kExe.c_str()) };
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The console takes the terminal out of line mode when it starts, and drops what was typed
    // before: type only after that.
    termios mode {};
    while (tcgetattr(terminal, &mode) == 0 && (mode.c_lflag & ICANON) != 0
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(write(terminal, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    std::string shown;
    while (shown.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready { terminal, POLLIN, 0 };
        if (poll(&ready, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0)
            break;
        shown.append(buffer, static_cast<std::size_t>(got));
    }
    close(terminal); // the console's terminal hangs up, which ends the program
    int status = 0;
    waitpid(pid, &status, 0);
    return shown;
}

// Typed text reaches the converter as UTF-8: read as bytes, it would come in the console's code
// page, with every character that page lacks turned into '?'.
TEST(OnecidWindows, ConsoleInputKeepsUnicode)
{
    const std::string converted = "Ссылка «" + G + "» ё";
    const std::string shown
        = TypeIntoConsole({ "-t" }, "Ссылка «11d9f4f79f2cc0e194cd4881a8370030» ё\r", converted);
    EXPECT_NE(shown.find(converted), std::string::npos) << shown;
}

// A file that PowerShell 5.1 wrote with > (UTF-16 little-endian, after its mark), on standard
// input as a file: converted, and written back in UTF-16 after the same mark.
TEST(OnecidWindows, Utf16FileConvertsInUtf16)
{
    const std::string path = testing::TempDir() + "onecid_utf16_" + std::to_string(getpid());
    const std::string internal = "11d9f4f79f2cc0e194cd4881a8370030";
    const auto utf16 = [](const std::string &ascii) {
        std::string text = "\xFF\xFE";
        for (const char c : ascii)
            text += std::string { c, '\0' };
        return text;
    };
    std::ofstream(path, std::ios::binary) << utf16(G + "\r\n" + internal + "\r\n");
    for (const std::vector<std::string> &args :
        { std::vector<std::string> {}, std::vector<std::string> { "-t" } }) {
        const ProcessResult result = RunProcess(kExe, args, "", path.c_str());
        EXPECT_EQ(result.out, utf16(internal + "\r\n" + G + "\r\n"));
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
    std::remove(path.c_str());
}

// onecid.exe < f >> f is refused as on Linux: nothing written, the file as it was. The file size
// limit stops a program that does not refuse it before it fills the disk, and is far above the
// registry files that the wineserver this may start writes.
TEST(OnecidWindows, InputFileIsOutputFileRefused)
{
    const std::string path = testing::TempDir() + "onecid_self_" + std::to_string(getpid());
    const std::string content = G + "\n";
    std::ofstream(path, std::ios::binary) << content;
    const ProcessResult result = RunProcess("/bin/sh",
        { "-c", "ulimit -f 65536; \"$0\" \"$1\" < \"$2\" >> \"$2\"", kRunner, kExe, path }, "");
    std::string after;
    std::getline(std::ifstream(path, std::ios::binary), after, '\0');
    std::remove(path.c_str());
    EXPECT_EQ(result.err, "onecid: input file is output file\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(after, content);
}

} // namespace
