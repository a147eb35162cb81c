// The standalone nexo-server: it serves on the port it prints, and a SIGTERM shuts it down
// telling every connected client.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "nexo_test_util.h"

namespace nexo::test {
namespace {

// A child process running nexo-server; killed at the end if it is still there.
class ServerProcess {
public:
    // Runs the binary at NEXO_SERVER_PATH with its standard output going into a pipe that
    // FirstLine() reads. The arguments are options only, since argv[0] is added here. If pipe()
    // fails, pid_ stays -1 and stdout_ null, so FirstLine() returns an empty string.
    explicit ServerProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            std::string path = NEXO_SERVER_PATH;
            argv.push_back(path.data());
            // These pointers borrow from args and path, which live until execv replaces the
            // process image. execv needs the null pointer after them to find the end.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(path.c_str(), argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process.
            _exit(127);
        }
        // With the parent's write end closed, the child's exit gives end of file. Otherwise
        // FirstLine() would block forever on a server that ends without printing.
        close(out[1]);
        stdout_ = fdopen(out[0], "r");
    }
    ~ServerProcess() {
        // After Wait() has reaped the child, its pid may belong to another process, so it must not
        // be signalled again.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (stdout_) fclose(stdout_);
    }
    // The first line it prints: "nexo-server listening on ADDRESS:PORT".
    std::string FirstLine() {
        char buf[256] = {};
        if (!stdout_ || !fgets(buf, sizeof buf, stdout_)) return {};
        return buf;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // The exit status, or -1 when it has not exited within the time.
    int Wait(int timeout_ms) {
        // Polls about once a millisecond, so the timeout is approximate. A death by signal is
        // reported as 128 plus its number: an unhandled SIGTERM (15) gives 143, distinct from a
        // clean 0.
        for (int i = 0; i < timeout_ms; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(1000);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    FILE* stdout_ = nullptr;
    bool exited_ = false;
};

TEST(NexoServerProcess, ServesAndTellsClientsOnShutdown) {
    // Port 0 lets the system choose a free port, so the real one has to be read from the printed
    // line.
    ServerProcess server({"--port", "0", "--log-level", "warning", "--max-players", "4"});
    std::string line = server.FirstLine();
    ASSERT_EQ(line.rfind("nexo-server listening on 127.0.0.1:", 0), 0u) << line;
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    ASSERT_GT(port, 0);

    Client a(TestClientConfig(static_cast<uint16_t>(port), "A"));
    Client b(TestClientConfig(static_cast<uint16_t>(port), "B"));
    std::vector<DisconnectCause> causes;
    for (Client* c : {&a, &b})
        c->callbacks.disconnected = [&](DisconnectCause d) { causes.push_back(d); };
    // Neither client has a thread of its own here: callbacks arrive while both are serviced in
    // this loop. It gives up after 4000 rounds, at least 4 s.
    auto pump = [&](const std::function<bool()>& cond) {
        for (int i = 0; i < 4000 && !cond(); ++i) {
            a.Service();
            b.Service();
            usleep(1000);
        }
        return cond();
    };
    a.Connect();
    b.Connect();
    ASSERT_TRUE(pump([&] { return a.IsConnected() && b.IsConnected(); }));
    RoomOptions too_many;
    too_many.max_players = 5;  // over --max-players
    // Ok stands for "no answer yet". CreateRoom returns true even for the request that is then
    // refused, and the refusal comes through the callback while pumping.
    ErrorCode refused = ErrorCode::Ok;
    a.callbacks.create_room_failed = [&](ErrorCode e, const std::string&) { refused = e; };
    ASSERT_TRUE(a.CreateRoom("r", too_many));
    ASSERT_TRUE(pump([&] { return refused != ErrorCode::Ok; }));
    ASSERT_TRUE(a.CreateRoom("r", {}));
    ASSERT_TRUE(pump([&] { return a.InRoom(); }));

    // A is in a room and B is not, so the notice has to reach both kinds of client.
    server.Signal(SIGTERM);
    ASSERT_TRUE(pump([&] { return causes.size() == 2; }));
    EXPECT_EQ(causes, (std::vector<DisconnectCause>{DisconnectCause::ServerShutdown,
                                                    DisconnectCause::ServerShutdown}));
    EXPECT_EQ(server.Wait(3000), 0);
}

TEST(NexoServerProcess, AClientNoticesADeadServerWithinSeconds) {
    ServerProcess server({"--port", "0", "--log-level", "off"});
    std::string line = server.FirstLine();
    ASSERT_FALSE(line.empty());
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    Client a(TestClientConfig(static_cast<uint16_t>(port), "A"));  // peer timeout: 1 s
    std::vector<std::string> log;
    // Both callbacks write to one log, so the final comparison also checks their order.
    a.callbacks.left_room = [&] { log.push_back("left room"); };
    a.callbacks.disconnected = [&](DisconnectCause d) { log.push_back(DisconnectCauseName(d)); };
    auto pump = [&](const std::function<bool()>& cond, int ms) {
        for (int i = 0; i < ms && !cond(); ++i) {
            a.Service();
            usleep(1000);
        }
        return cond();
    };
    a.Connect();
    ASSERT_TRUE(pump([&] { return a.IsConnected(); }, 3000));
    ASSERT_TRUE(a.CreateRoom("r", {}));
    ASSERT_TRUE(pump([&] { return a.InRoom(); }, 3000));
    // SIGKILL cannot be handled, so the server sends no farewell and the client has only silence
    // to go by.
    server.Signal(SIGKILL);
    ASSERT_TRUE(pump([&] { return log.size() == 2; }, 5000));
    EXPECT_EQ(log, (std::vector<std::string>{"left room", "timeout"}));
}

TEST(NexoServerProcess, RefusesBadArguments) {
    for (std::vector<std::string> args : {std::vector<std::string>{"--port", "70000"},
                                          {"--log-level", "loud"},
                                          {"--no-such-flag"},
                                          {"--port"},
                                          {"--max-clients", "0"}}) {
        // A server that wrongly starts makes Wait() return -1, which fails the check, and the
        // destructor then kills it.
        ServerProcess server(args);
        const int status = server.Wait(3000);
        // 2: a bad command line; 1: a configuration the server refuses to open with.
        EXPECT_TRUE(status == 2 || status == 1) << args[0] << ": " << status;
    }
}

}  // namespace
}  // namespace nexo::test
