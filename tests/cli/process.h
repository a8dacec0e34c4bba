#pragma once

#include <string>
#include <vector>

/// Output and exit status of one run of a program.
struct ProcessResult {
    std::string out;
    std::string err;
    int status = -1; ///< exit status, or 128 + signal number
};

/// The onecid under test: the environment's ONECID_TEST_EXE when set (a Windows onecid.exe), else
/// builtIn. RunProcess starts that program under the environment's ONECID_TEST_RUNNER (Wine), if
/// set.
std::string TestedProgram(const std::string &builtIn);

/// Runs program with args, feeding input to its standard input and collecting both outputs.
/// stdinPath, when given, is opened as standard input instead.
ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &args,
    const std::string &input, const char *stdinPath = nullptr);

/// Runs program with a standard output whose reading end is already closed.
ProcessResult RunWithClosedOutput(
    const std::string &program, const std::vector<std::string> &args, const std::string &input);
