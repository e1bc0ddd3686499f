// Times whole processes, taking the commands in turn so that a machine whose
// speed drifts (a shared or virtual one) slows all of them alike.
//
//   interleave_runs RUNS COMMAND [ARGS] -- COMMAND [ARGS] ...
//
// Each command's standard output and error go to /dev/null. Twenty rounds
// warm the caches first; then RUNS rounds are timed. Prints each command's
// median wall time with its quartiles, and its ratio to the first command.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kWarmRounds = 20;

// Wall time of one run of argv in ms, or a negative value when it could not start.
double RunOnce(std::vector<char*>& argv, const posix_spawn_file_actions_t& actions)
{
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    return took.count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 2 ? std::atoi(argv[1]) : 0;
    if (runs < 1) {
        std::fprintf(stderr, "usage: interleave_runs RUNS COMMAND [ARGS] -- COMMAND [ARGS] ...\n");
        return 2;
    }
    std::vector<std::vector<char*>> commands(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) commands.emplace_back();
        else commands.back().push_back(argv[i]);
    }
    for (auto& c : commands) {
        if (c.empty()) {
            std::fprintf(stderr, "interleave_runs: an empty command\n");
            return 2;
        }
        c.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < kWarmRounds + runs; ++round) {
        for (size_t c = 0; c < commands.size(); ++c) {
            const double ms = RunOnce(commands[c], actions);
            if (ms < 0) {
                std::fprintf(stderr, "interleave_runs: cannot start %s\n", commands[c][0]);
                return 2;
            }
            if (round >= kWarmRounds) times[c].push_back(ms);
        }
    }
    posix_spawn_file_actions_destroy(&actions);

    double first = 0;
    for (size_t c = 0; c < commands.size(); ++c) {
        std::vector<double>& t = times[c];
        std::sort(t.begin(), t.end());
        const double median = t[t.size() / 2];
        if (c == 0) first = median;
        std::string name;
        for (char** a = commands[c].data(); *a != nullptr; ++a) name += std::string(name.empty() ? "" : " ") + *a;
        std::printf("%-58s %6.2f ms (quartiles %.2f-%.2f)  x%.2f\n", name.c_str(), median, t[t.size() / 4],
                    t[3 * t.size() / 4], median / first);
    }
    return 0;
}
