// Real processes for the tests that need two copies of the program or a kill:
// started with fork and exec, their standard output read through a pipe,
// ended with SIGKILL.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace reliability {

class ChildProcess {
public:
    // Starts `argv` in the current folder with the environment of this
    // process plus `env` ("NAME=value", later ones win).
    ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        std::vector<std::string> envText;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& mine : env) {
                replaced |= entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1);
            }
            if (!replaced) envText.push_back(entry);
        }
        envText.insert(envText.end(), env.begin(), env.end());
        std::vector<char*> args, envp;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe failed";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
        EXPECT_GT(pid_, 0) << "fork failed";
    }
    ~ChildProcess() {
        if (pid_ > 0) Kill();
        if (out_ >= 0) ::close(out_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // True once the child wrote `line` on its standard output; false when it
    // ended or the time ran out first.
    bool WaitForLine(const std::string& line, std::chrono::seconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (output_.find(line + "\n") != std::string::npos) return true;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            const ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0) return output_.find(line + "\n") != std::string::npos;
            output_.append(buf, size_t(n));
        }
        return false;
    }

    // What the child has written so far, as far as WaitForLine read it.
    const std::string& Output() const { return output_; }

    // True once the child holds a flock lock (as /proc/locks shows it).
    bool WaitForFileLock(std::chrono::seconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream locks("/proc/locks");
            std::string line;
            while (std::getline(locks, line)) {
                std::istringstream fields(line);
                std::string number, kind, advisory, access, pid;
                fields >> number >> kind >> advisory >> access >> pid;
                if (kind == "FLOCK" && pid == std::to_string(pid_)) return true;
            }
            if (pid_ <= 0 || Ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // SIGKILL and wait; true when the signal is what ended it.
    bool Kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    bool Ended() {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
};

}  // namespace reliability
