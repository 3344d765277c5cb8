#pragma once
// Running a built program through the shell, as a script would, for the tests of the programs
// (POSIX only): the command's standard output and exit status; a file's whole content; a word
// quoted for the shell.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

struct ShellOutcome {
    int status = -1; // the exit status; -1 when the command did not exit by itself
    std::string out;
    std::string err; // where the caller sent stderr to a file and read it back
};

inline ShellOutcome RunShell(const std::string& command) {
    ShellOutcome r;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
        r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// s as one shell word, whatever it holds.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
