// What onecid.exe does on Windows alone, run under Wine (ONECID_TEST_RUNNER) through real pipes
// and a real terminal.
#include "process.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

const std::string kExe = TestedProgram("");
const std::string kRunner
    = std::getenv("ONECID_TEST_RUNNER") ? std::getenv("ONECID_TEST_RUNNER") : "";

const std::string G = "a8370030-4881-94cd-11d9-f4f79f2cc0e1";

// 128 + SIGPIPE: the status a shell sees when cat's reader goes away on Linux.
constexpr int kClosedOutputStatus = 141;

TEST(OnecidWindows, ClosedOutputEndsQuietly)
{
    std::string input;
    for (int i = 0; i < 200000; ++i)
        input += G + "\n";
    const ProcessResult result = RunWithClosedOutput(kExe, {}, input);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, kClosedOutputStatus);
}

TEST(OnecidWindows, ClosedOutputStopsAnEndlessLine)
{
    const ProcessResult result = RunProcess("/bin/bash",
        { "-c", "timeout 60 \"$0\" \"$1\" </dev/zero | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}",
            kRunner, kExe },
        "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, kClosedOutputStatus);
}

TEST(OnecidWindows, FullDeviceIsAWriteError)
{
    for (const char *option : { "--help", "--version" }) {
        const ProcessResult result = RunProcess(
            "/bin/sh", { "-c", "\"$0\" \"$1\" \"$2\" >/dev/full", kRunner, kExe, option }, "");
        EXPECT_EQ(result.err, "onecid: write error: No space left on device\n") << option;
        EXPECT_EQ(result.status, 2) << option;
    }
}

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

} // namespace
