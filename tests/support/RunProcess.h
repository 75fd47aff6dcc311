// Runs an executable of the build as a child process, with the current environment, and gathers its exit code
// and output lines: for tests of the command-line tools.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

struct ProcessResult {
    int exitCode = -1;             // -1: it did not start or did not exit normally
    std::vector<std::string> out;  // stdout, one entry a line
    std::vector<std::string> err;  // stderr, one entry a line
};

inline ProcessResult RunProcess(const std::vector<std::string>& argv) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("run-process-" + std::to_string(::getpid()) + "-" +
                         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const auto outPath = folder / "stdout.txt";
    const auto errPath = folder / "stderr.txt";

    std::vector<std::string> arguments = argv;
    std::vector<char*> pointers;
    for (auto& a : arguments) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, pointers.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto readLines = [](const std::filesystem::path& path) {
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    result.out = readLines(outPath);
    result.err = readLines(errPath);
    std::filesystem::remove_all(folder);
    return result;
}
