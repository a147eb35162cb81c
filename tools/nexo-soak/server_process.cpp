/*
 * Launches the server with fork and execv, learns its port from the line it prints to a pipe, and
 * later ends it and reads its usage from /proc. Start comes first: it sets the pid that the other
 * methods work on, and the port. Stop resets the pid to -1, so it can be called again and is also
 * how a failed Start cleans up.
 */
#include "server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace soak {

bool ServerProcess::Start(const std::string& path, const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) {
        error_ = "pipe failed";
        return false;
    }
    std::vector<std::string> all = {path, "--bind", "127.0.0.1", "--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        // The server never outlives the soak, however the soak ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        std::fprintf(stderr, "nexo-soak: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
        _exit(127);
    }
    // The parent must drop its copy of the write end. Otherwise read would never report end of
    // file when the child exits early, and a failed execv would cost the full 10 s.
    close(out[1]);
    if (pid_ < 0) {
        close(out[0]);
        error_ = "fork failed";
        return false;
    }
    // "nexo-server listening on 127.0.0.1:PORT"
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting in slices of 100 ms lets the loop check the deadline even when the child prints
        // nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, size_t(n));
    }
    close(out[0]);
    size_t colon = line.rfind(':');
    if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
        error_ = "the server did not come up";
        Stop();
        return false;
    }
    port_ = static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
    return port_ != 0;
}

void ServerProcess::Stop() {
    // Besides making a repeated call harmless, this keeps kill from getting 0 or -1, which would
    // signal a whole group of processes.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        // WNOHANG polls without blocking, and a match also reaps the child so that no zombie stays
        // behind.
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

double ServerProcess::CpuSeconds() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The process name sits in parentheses and may itself hold spaces or parentheses, so fields
    // are counted from the last one. Skipping two characters lands on the state.
    size_t close_paren = s.rfind(')');
    if (close_paren == std::string::npos) return 0;
    std::istringstream rest(s.substr(close_paren + 2));
    std::string field;
    double utime = 0, stime = 0;
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    // Both values are in clock ticks: at 100 ticks a second, 250 + 50 gives 3.0 s.
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ServerProcess::RssMiB() const {
    std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // The kernel gives this figure in kB, so 20480 becomes 20.0 MiB.
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

}  // namespace soak
