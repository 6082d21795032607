#pragma once
// Runs a helper program that writes and reports each committed step on a line of its own, kills
// it a moment after its first reports and returns the steps it reported: what a kill test then
// expects to find on the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace killed_writer {

// Lines of numbers read so far from the writer's output.
struct Reports {
    std::string text;
    std::set<int> numbers() const {
        std::set<int> reported;
        for (size_t p = 0, nl; (nl = text.find('\n', p)) != std::string::npos; p = nl + 1)
            reported.insert(std::stoi(text.substr(p, nl - p)));
        return reported;
    }
    bool readSome(int fd) {
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        text.append(buffer, n);
        return true;
    }
};

}  // namespace killed_writer

// helper: the name of a program in the tests' helpers folder; arguments: its arguments.
inline std::set<int> runAndKill(const std::string& helper, std::vector<std::string> arguments,
                                std::chrono::milliseconds extraLifetime) {
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string program = std::string(LISTARO_TEST_HELPERS_DIR) + "/" + helper;
    std::vector<char*> args{program.data()};
    for (std::string& a : arguments) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t child = 0;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    EXPECT_EQ(spawned, 0);
    killed_writer::Reports reports;
    while (reports.numbers().size() < 2 && reports.readSome(out[0])) {
    }
    std::this_thread::sleep_for(extraLifetime);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    while (reports.readSome(out[0])) {
    }
    close(out[0]);
    return reports.numbers();
}
