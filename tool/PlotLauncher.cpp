/*
 * Starts the helper program as a child process, waits for it and ends the way it ended. RunPlot
 * hands the whole command line to RunPlotHelper, which asks OwnFolder and then FindHelper for a
 * path; if either gives nothing, it spawns nothing and reports an error. The child inherits the
 * environment and the open standard streams, so no output is relayed here. Its exit code becomes
 * the return value, and a fatal signal is raised again in this process.
 */
#include "tool/PlotLauncher.h"

#include "tool/Command.h"
#include "tool/Commands.h"
#include "tool/TerminalText.h"
#include "tool/ToolMain.h"
#include "tool/ToolText.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kHelperName = "dvg-plot";

// The folder of the running executable, from the kernel rather than argv[0], which the caller chooses.
std::optional<fs::path> OwnFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error || self.empty())
        return std::nullopt;
    return self.parent_path();
}

std::optional<fs::path> FindHelper(const fs::path& folder) {
    for (const fs::path& candidate : {folder / DVG_HELPER_FROM_BIN / kHelperName, folder / kHelperName}) {
        // With the error_code overload a missing file or folder reads as "not regular" instead of
        // throwing, so the loop moves on to the next candidate.
        std::error_code error;
        if (fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
            return candidate.lexically_normal();
    }
    return std::nullopt;
}

int HelperError(const std::string& message) {
    std::cerr << "dvg plot: " << message << "\n";
    return kExitBadFile;
}

} // namespace

int RunPlotHelper(const std::vector<std::string>& args) {
    const std::optional<fs::path> folder = OwnFolder();
    const std::optional<fs::path> helper = folder ? FindHelper(*folder) : std::nullopt;
    if (!helper) {
        // Without an own folder there is no path to show, so the message names just the bare
        // program.
        const fs::path expected =
            folder ? (*folder / DVG_HELPER_FROM_BIN / kHelperName).lexically_normal() : fs::path(kHelperName);
        return HelperError(
            FillText(ToolText("plot", "нет программы рисования картинок %1: она ставится вместе "
                                      "с dvg; переустановите Dvigatron"),
                     {NameForStderr(expected.string())}));
    }
    // argv[0] is the helper's path, so the first element of args becomes its argv[1].
    std::vector<std::string> own = {helper->string()};
    own.insert(own.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of own, which must not grow or change from here until the
    // spawn.
    for (std::string& a : own)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Whatever dvg wrote so far comes before the helper's texts.
    std::cout.flush();
    std::cerr.flush();
    pid_t pid = 0;
    // posix_spawn returns its error number directly, so the message uses that and not errno.
    if (const int error = posix_spawn(&pid, helper->c_str(), nullptr, nullptr, argv.data(), environ);
        error != 0)
        return HelperError(
            FillText(ToolText("plot", "не удалось запустить программу рисования картинок %1: %2"),
                     {NameForStderr(helper->string()), std::strerror(error)}));
    int status = 0;
    // A signal handled here can interrupt the wait; without the retry, status would be read before
    // the child had ended.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return HelperError(FillText(ToolText("plot", "программа рисования картинок %1 потеряна: %2"),
                                        {NameForStderr(helper->string()), std::strerror(errno)}));
    if (WIFSIGNALED(status)) {
        // The caller sees the same end as if dvg itself had drawn.
        std::signal(WTERMSIG(status), SIG_DFL);
        // With the default action restored this normally ends the process. If raise does return,
        // the status follows the shell's convention: SIGTERM, 15, gives 143.
        std::raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

// dvg's plot: the helper runs the whole command line again, with Qt.
int RunPlot(const CommandLine&, const ToolContext&) {
    return RunPlotHelper(ToolCommandLine());
}
