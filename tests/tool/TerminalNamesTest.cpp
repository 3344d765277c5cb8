// dvg --version, and file names in error messages on a terminal: a file named with escape sequences (`dvg
// check ./*` in a folder where someone planted one) must not clear the screen or retitle the window through
// the message that names it. Into a pipe the name stays as it is, for scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// dvg's stderr on a terminal (a pty); its stdout dropped.
std::string StderrOnTerminal(const std::string& arg, int& status) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid < 0)
        return {};
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execl(DVG_TOOL, DVG_TOOL, "check", arg.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<size_t>(n));
    ::close(master);
    int st = 0;
    ::waitpid(pid, &st, 0);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

TEST(TerminalNames, AnEscapeSequenceInAFileNameNeverReachesTheTerminal) {
    const std::string name = "/nonexistent-dvg-folder/\x1b[2J\x1b]0;PWNED\x07.dvg";
    int status = 0;
    const std::string said = StderrOnTerminal(name, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("?[2J?]0;PWNED?.dvg"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos);
    EXPECT_EQ(said.find('\x07'), std::string::npos);
}

// dvg --version prints the version and ends successfully.
TEST(ToolCommandLine, VersionIsPrinted) {
    std::FILE* p = popen((std::string("'") + DVG_TOOL + "' --version").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(std::string(buf, n).rfind("dvg 1.", 0), 0u) << buf;
}

} // namespace
