// Runs a program as a child process with a bounded wait, capturing what it prints.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

struct ChildRun {
    int status = -1;  // exit status; -1 when the program did not exit by itself
    std::string out;
    std::string err;
};

// A started child whose stdout and stderr go to files until it is waited for.
class CChildProcess {
public:
    // Starts `program` with `arguments` in `directory` (the current one when empty), with
    // stdin empty and the environment of this process.
    CChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& directory = "") {
        static int counter = 0;
        const std::string stem =
            "/tmp/duvovo-child-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        outPath_ = stem + ".out";
        errPath_ = stem + ".err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
        std::vector<std::string> words{program};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CChildProcess() {
        if (pid_ > 0) Wait(0);
    }
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    // Whether the child has ended (then Wait returns at once).
    bool Ended() {
        if (pid_ <= 0 || ended_) return true;
        ended_ = ::waitpid(pid_, &waitStatus_, WNOHANG) == pid_;
        return ended_;
    }

    // Waits at most `seconds`; a child still running then is killed and reported with -1.
    ChildRun Wait(double seconds) {
        ChildRun run;
        if (pid_ <= 0) {
            run.err = "not started";
            return run;
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool killed = false;
        while (!Ended()) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &waitStatus_, 0);
                killed = ended_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        pid_ = -1;
        if (!killed && WIFEXITED(waitStatus_)) run.status = WEXITSTATUS(waitStatus_);
        run.out = ReadAll(outPath_);
        run.err = ReadAll(errPath_) + (killed ? "killed after the wait\n" : "");
        std::remove(outPath_.c_str());
        std::remove(errPath_.c_str());
        return run;
    }

private:
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    pid_t pid_ = -1;
    bool ended_ = false;
    int waitStatus_ = 0;
    std::string outPath_;
    std::string errPath_;
};

// Runs the program to its end, waiting at most `seconds`.
inline ChildRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& directory = "", double seconds = 120) {
    CChildProcess child(program, arguments, directory);
    return child.Wait(seconds);
}
