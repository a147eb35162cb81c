// Without a display the window cannot open: a clear error and a failed run, never a crash.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// Runs the showcase program as a child process without a display and judges it by its exit code
// and by its output, with stdout and stderr joined in one pipe.
TEST(RenderPlatform, NoDisplayIsAClearErrorNotACrash) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const char* argv[] = {SORTIE_SHOWCASE_BIN, "--frames", "1", "--out", "/dev/null", nullptr};
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};  // no DISPLAY
    pid_t pid = -1;
    ASSERT_EQ(
        posix_spawn(&pid, SORTIE_SHOWCASE_BIN, &actions, nullptr, const_cast<char**>(argv), envp),
        0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or read would never report the end of the output
    // and the loop would hang.
    close(fds[1]);
    std::string out;
    char buf[512];
    // Reads to the end before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the process must not die of a signal\n" << out;
    if (WEXITSTATUS(status) == 0)
        GTEST_SKIP() << "a video driver opened a window without a display here";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("cannot open a display"), std::string::npos) << out;
}
