// ProgramRuns: times whole runs of the game's own program, one process per iteration, for the
// benchmarks of what a player waits for from the start.
#pragma once
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

// Runs build/bubble-rescue with the given arguments once per iteration; a run that cannot start or
// fails ends the benchmark with an error instead of a figure.
inline void TimeProgramRuns(benchmark::State& state, std::vector<std::string> args) {
    std::string program = std::string(BR_BINARY_DIR) + "/bubble-rescue";
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}
