// Runs a console program on the probe's console and writes what that console's screen then shows,
// as UTF-8 lines, into the report file: the test of what a user sees in cmd.exe, not of the bytes
// a redirected stream gets. The probe must run on a console (under Wine: started on a terminal,
// which Wine's console host then draws on).
//
// Usage: dvg_console_probe REPORT PROGRAM [ARGUMENTS...]
// Exit status: the program's; 100 when the console or the program could not be set up.
#include <cstdio>
#include <string>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

HANDLE report = INVALID_HANDLE_VALUE;

void Report(const std::string& text) {
    DWORD written = 0;
    WriteFile(report, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

// The command line after its first `skip` words.
std::wstring CommandLineAfter(int skip) {
    const wchar_t* line = GetCommandLineW();
    for (int word = 0; word < skip; ++word) {
        bool quoted = false;
        for (; *line != L'\0'; ++line) {
            if (*line == L'"')
                quoted = !quoted;
            else if (*line == L' ' && !quoted)
                break;
        }
        while (*line == L' ')
            ++line;
    }
    return line;
}

int Fail(const char* what) {
    Report(std::string("probe: ") + what + " failed, error " + std::to_string(GetLastError()) + "\n");
    return 100;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 100;
    report = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (report == INVALID_HANDLE_VALUE)
        return 100;
    const std::wstring command = CommandLineAfter(2);
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return Fail("CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return Fail("no console: GetConsoleScreenBufferInfo");
    // Wide and tall enough that no line of the program wraps or scrolls away.
    constexpr SHORT kColumns = 200, kRows = 300;
    if (!SetConsoleScreenBufferSize(screen, COORD{kColumns, kRows}) ||
        !GetConsoleScreenBufferInfo(screen, &info) || info.dwSize.X < kColumns)
        return Fail("SetConsoleScreenBufferSize");
    DWORD filled = 0;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &filled);
    SetConsoleCursorPosition(screen, COORD{0, 0});

    // The program's standard streams are this console (inherited, not redirected).
    STARTUPINFOW start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    std::wstring line = command;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return Fail("CreateProcess");
    WaitForSingleObject(process.hThread, INFINITE);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(process.hProcess, &status);

    GetConsoleScreenBufferInfo(screen, &info);
    std::string text;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y && row < info.dwSize.Y; ++row) {
        std::wstring cells(static_cast<size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(cells.size()), COORD{0, row},
                                    &read);
        cells.resize(read);
        cells.erase(cells.find_last_not_of(L' ') + 1);
        text += Utf8(cells) + "\n";
    }
    Report(text);
    CloseHandle(report);
    return static_cast<int>(status);
}
