// Starts a program with a command line that no shell can type: the arguments given here, with
// every "%D800" replaced by a lone high surrogate (UTF-16 that has no UTF-8 form). The child
// inherits the standard handles; the exit status is the child's, or 99 when it did not start.
// Usage: dvg_arg_launcher.exe <program.exe> <argument>...
#include <windows.h>

#include <cstdio>
#include <string>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fputs("usage: dvg_arg_launcher.exe <program.exe> <argument>...\n", stderr);
        return 99;
    }
    std::wstring commandLine;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        for (size_t p; (p = arg.find(L"%D800")) != std::wstring::npos;)
            arg.replace(p, 5, 1, static_cast<wchar_t>(0xD800));
        if (i > 1)
            commandLine += L' ';
        commandLine += L'"' + arg + L'"';
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "CreateProcessW failed: %lu\n", GetLastError());
        return 99;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 99;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
