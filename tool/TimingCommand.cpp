// dvg timing [--port NAME]: the program's timing check ("Проверить производительность") without
// its window: the same check thread at the same priority, and its result text on stdout.
//
// The check reads the modem status of whatever port is held but never uses the value, so without
// --port it runs on no port at all (every status read fails, which it ignores). With --port the
// port is opened as the main window opens it, so the reads cost what they cost while reading.
//
// After the result text it says which policy the check thread got: it starts as a receiver
// starts (TimeCriticalThread), so a receiver gets the same. Without the real-time policy the
// deadlines may come milliseconds late on a busy machine, so it names the one command that grants
// it the Debian way: the package's /etc/security/limits.d/dvigatron.conf gives group dialout
// rtprio 99 at login (pam_limits).
//
// With --port it then measures the port itself for one second: what one status read costs
// (min / median / max; a USB adapter answers by a round trip or from a status it refreshes only
// every millisecond or so), how often the status was seen to change and the shortest time
// between two changes (a status that changes faster than once a millisecond is read live, one
// that never does within a second of a moving line is cached), whether the port wakes a waiter on
// a line change (EdgeWaitProbe.h: tried for up to 2 s or 20 wake-ups; a pty refuses at once), and
// which way a reading would follow the line: waiting for the edges or polling the status, and
// why (ReduceCpuLoad of the --settings file, otherwise its default; the port).
#include "acquisition/PlatformClock.h"
#include "acquisition/ReadingControl.h"
#include "acquisition/TimingCheck.h"
#include "emulator/EcuEmulator.h"
#include "serial/ComPort.h"
#include "tool/Commands.h"
#include "tool/EdgeWaitProbe.h"
#include "tool/StopSignals.h"
#include "tool/ToolText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32
constexpr const char* kLimitsFile = "/etc/security/limits.d/dvigatron.conf";

// Group dialout as the group database has it for this user, and as this process has it (a new
// member gets it only from the next login).
struct DialoutMembership {
    bool listed = false;
    bool inSession = false;
};

DialoutMembership Dialout() {
    DialoutMembership m;
    const group* g = getgrnam("dialout");
    if (!g)
        return m;
    const gid_t gid = g->gr_gid;
    if (const passwd* pw = getpwuid(getuid())) {
        m.listed = pw->pw_gid == gid;
        for (char** name = g->gr_mem; name && *name && !m.listed; ++name)
            m.listed = std::strcmp(*name, pw->pw_name) == 0;
    }
    const int n = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(n > 0 ? n : 0));
    if (n > 0 && getgroups(n, groups.data()) == n)
        for (gid_t x : groups)
            m.inSession = m.inSession || x == gid;
    m.inSession = m.inSession || getegid() == gid;
    return m;
}

// The one line that grants SCHED_FIFO to this user.
std::string GrantLine() {
    std::error_code ec;
    if (!std::filesystem::exists(kLimitsFile, ec))
        return "echo '@dialout - rtprio 99' | sudo tee " + std::string(kLimitsFile) +
               " && sudo adduser $USER dialout" + ToolText("timing", ", затем войти заново");
    const DialoutMembership m = Dialout();
    if (!m.listed && !m.inSession)
        return std::string("sudo adduser $USER dialout") + ToolText("timing", ", затем войти заново");
    if (!m.inSession)
        return ToolText("timing", "войти заново (группа dialout действует с нового входа)");
    return FillText(ToolText("timing", "войти заново: %1 действует с входа в систему (pam_limits)"),
                    {kLimitsFile});
}
#endif

// "Поток приёма: ..." and, when the policy is not real-time and a limit refused it, the grant.
std::vector<std::string> PolicyLines(const PriorityReport& r) {
    if (!r.Asked)
        return {};
#ifdef _WIN32
    return {std::string(ToolText("timing", "Поток приёма: ")) + "THREAD_PRIORITY_TIME_CRITICAL"};
#else
    if (r.Realtime)
        return {FillText(ToolText("timing", "Поток приёма: SCHED_FIFO, приоритет %1"),
                         {std::to_string(r.Priority)})};
    if (r.Error != EPERM)
        return {ToolText("timing", "Поток приёма: обычный приоритет (SCHED_OTHER): SCHED_FIFO не дан: ") +
                std::string(std::strerror(r.Error))};
    const std::string limit = r.Limit < 0 ? "unlimited" : std::to_string(r.Limit);
    return {
        FillText(ToolText("timing", "Поток приёма: обычный приоритет (SCHED_OTHER): нет права на SCHED_FIFO "
                                    "(ulimit -r: %1)"),
                 {limit}),
        ToolText("timing", "Разрешить: ") + GrantLine()};
#endif
}

std::string Micro(double us) {
    char text[32];
    std::snprintf(text, sizeof text, us < 10 ? "%.2f" : "%.1f", us);
    return text;
}

// The port's edge waits: up to 2 s, or until 20 wake-ups (a moving line gives one every few bit
// times, 8.2 ms each); an idle line uses the whole time. A stop signal (caught until the port is
// given back) ends it within a quarter of a second.
std::string EdgeWaitLine() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const EdgeWaitTrial trial = TryEdgeWaits(
        [](uint32_t timeoutMs) { return serial::WaitForLineChange(timeoutMs); },
        [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        },
        2000, 20, 250, StopRequested);
    return EdgeWaitText(trial);
}

// The port's status reads over one second on this thread. Bounded: at most a million reads are
// kept (8 MB), a port that answers faster is measured over fewer of them.
std::vector<std::string> PortLines(bool reduceCpuLoad) {
    using Clock = std::chrono::steady_clock;
    constexpr size_t kMostReads = 1'000'000;
    std::vector<double> costUs;
    costUs.reserve(kMostReads);
    uint32_t last = 0;
    bool seen = false;
    int changes = 0, failed = 0;
    Clock::duration shortest = Clock::duration::max();
    std::optional<Clock::time_point> lastChange;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(1);
    for (Clock::time_point before = Clock::now(); before < end && costUs.size() < kMostReads;) {
        uint32_t word = 0;
        const bool ok = serial::GetModem(&word);
        const Clock::time_point after = Clock::now();
        costUs.push_back(std::chrono::duration<double, std::micro>(after - before).count());
        if (!ok) {
            ++failed;
        } else {
            if (seen && word != last) {
                ++changes;
                if (lastChange)
                    shortest = std::min(shortest, after - *lastChange);
                lastChange = after;
            }
            last = word;
            seen = true;
        }
        before = after;
    }
    std::vector<std::string> lines;
    std::sort(costUs.begin(), costUs.end());
    lines.push_back(
        FillText(ToolText("timing", "Чтение состояния порта: мин %1 / медиана %2 / макс %3 мкс (%4 чтений)"),
                 {Micro(costUs.front()), Micro(costUs[costUs.size() / 2]), Micro(costUs.back()),
                  std::to_string(costUs.size())}));
    if (failed > 0)
        lines.back().insert(lines.back().size() - 1,
                            FillText(ToolText("timing", ", из них с ошибкой %1"), {std::to_string(failed)}));
    if (changes == 0) {
        lines.push_back(ToolText("timing", "Смены состояния за 1 с: нет (линия не менялась)"));
    } else if (shortest == Clock::duration::max()) {
        lines.push_back(ToolText("timing", "Смены состояния за 1 с: 1"));
    } else {
        const double ms = std::chrono::duration<double, std::milli>(shortest).count();
        lines.push_back(
            FillText(ms < 1 ? ToolText("timing", "Смены состояния за 1 с: %1, кратчайший промежуток %2 мс "
                                                 "(чаще раза в миллисекунду)")
                            : ToolText("timing", "Смены состояния за 1 с: %1, кратчайший промежуток %2 мс "
                                                 "(не чаще раза в миллисекунду)"),
                     {std::to_string(changes), Micro(ms)}));
    }
    // The edge waits are tried first: a refusal they meet is what the path then reports.
    lines.push_back(EdgeWaitLine());
    lines.push_back(ReceptionPathText(ReceptionPathNow(reduceCpuLoad)));
    return lines;
}

} // namespace

int RunTiming(const CommandLine& line, const ToolContext& context) {
    if (!line.positional.empty())
        return UsageError(*FindCommand("timing"), ToolText("dvg", "лишний аргумент: ") + line.positional[0]);
    const bool measurePort = line.options.count("--port") > 0;
    if (auto port = line.options.find("--port"); port != line.options.end()) {
        if (port->second.empty())
            return UsageError(*FindCommand("timing"), ToolText("dvg", "пустое имя порта"));
        RegisterEcuEmulator();
        if (!ChoosePort(port->second, context.settings.DTR)) {
            std::cerr << "dvg timing: "
                      << FillText(ToolText("dvg", "Ошибка: порт %1 не открывается"), {port->second})
                      << PortFailureLine() << "\n";
            return kExitBadFile;
        }
    }

    // Both callbacks run on the check thread; Join orders them before the reads below.
    std::optional<std::string> result;
    std::optional<std::string> info;
    TimingLinks links;
    links.result = [&result](std::string text) { result = std::move(text); };
    links.info = [&info](std::string_view text) { info = std::string(text); };
    TimingCheckRunner runner;
    runner.Start(std::move(links));
    runner.Join();

    if (!result) {
        std::cerr << "dvg timing: " << info.value_or(ToolText("timing", "проверка не дала результата"))
                  << "\n";
        return kExitBadFile;
    }
    std::cout << *result << "\n";
    for (const std::string& line : PolicyLines(LastPriorityReport()))
        std::cout << line << "\n";
    if (measurePort)
        for (const std::string& line : PortLines(context.settings.ReduceCpuLoad.Load()))
            std::cout << line << "\n";
    std::cout << std::flush;
    return std::cout ? kExitOk : kExitBadFile;
}
