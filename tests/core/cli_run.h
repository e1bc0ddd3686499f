// Runs the built morvik-cli with a line of arguments and collects its
// standard output and exit code (stderr is dropped).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CliRun {
    int exitCode = -1;
    std::string out;
};

inline CliRun RunCli(const std::string& args) {
    CliRun run;
    std::string command = std::string(MORVIK_BIN_DIR) + "/morvik-cli " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
    int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
