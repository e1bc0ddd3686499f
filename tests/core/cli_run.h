// Runs the built morvik-cli with a line of arguments and collects its
// standard output, its standard error and its exit code; reads its JSON.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline CliRun RunCli(const std::string& args) {
    CliRun run;
    char errName[] = "/tmp/morvik-cli-err-XXXXXX";
    const int errFile = mkstemp(errName);
    if (errFile < 0) return run;
    close(errFile);
    std::string command = std::string(MORVIK_BIN_DIR) + "/morvik-cli " + args + " 2>'" + errName + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe != nullptr) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
        int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream in(errName, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    unlink(errName);
    return run;
}

// The output as one JSON document; a parse error fails the test.
inline nlohmann::json ParseCliJson(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << text.substr(0, 2000);
        return {};
    }
}
