#pragma once
// The timing check: how precisely this machine acts on a counter deadline, measured as reading
// meets it. A thread at time-critical priority waits for 1000 deadlines 1 ms apart, reads the
// modem status after each, and reports the average and the largest lateness in milliseconds.
//
// The waits are the receiver's on this platform: every pass yields, and under Linux SCHED_FIFO
// the thread first sleeps until shortly before each deadline (RxTiming.h NapEnd: half of the
// millisecond here) and polls the rest, so the check measures what the receiver will meet.
//
// Usage from the window thread ("Проверить производительность", dvg timing):
//   TimingCheckRunner runner;                  // lives as long as the window
//   runner.Start(links, note);                 // false while a check still runs
// links.result gets the result text on the check thread after about one second, and after it, on
// a line of its own, the note when one is given (the program gives the way a reading would
// follow the line, ReceptionPathText); the window posts it to itself and shows it from its 100 ms
// result poll. links.info gets kNoCounterText instead
// when the platform has no counter (no result follows). The decimal separator is taken on the
// starting thread (the locale belongs to the window thread).
#include "acquisition/RxTiming.h"
#include "acquisition/TimeCriticalThread.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct TimingLinks {
    std::function<void(std::string)> result;    // check thread: the whole result text
    std::function<void(std::string_view)> info; // check thread: kNoCounterText
};

inline constexpr int kTimingDeadlines = 1000;

// Lateness e(1..1000) in counter counts; valid when Counted.
struct TimingRun {
    bool Counted = false;
    int64_t CountsPerSecond = 0; // the counter's frequency
    std::array<int64_t, kTimingDeadlines> Late{};
};

// The measurement: T0, then for i = 1..1000 wait until the first reading later than
// T0 + round(CountsPerSecond·0.001·i) (yielding on every pass when yieldEachPass), read the modem status
// once, and keep now − (T0 + CountsPerSecond·0.001·i) rounded half to even. The clock and line are those of
// ReceiverBody.h.
template <class Clock, class Line> TimingRun MeasureDeadlines(Clock& clock, Line& line, bool yieldEachPass) {
    TimingRun run;
    run.CountsPerSecond = clock.Frequency();
    if (run.CountsPerSecond <= 0)
        return run;
    const int64_t k = run.CountsPerSecond;
    const bool naps = clock.SleepsBeforeDeadlines();
    const int64_t t0 = clock.Now();
    int64_t now = t0;
    for (int i = 1; i <= kTimingDeadlines; ++i) {
        if constexpr (requires { clock.Deadline(int64_t{}); })
            clock.Deadline(t0 + MillisecondOffset(k, i));
        if (naps) {
            const int64_t wake = NapEnd(k, t0 + MillisecondOffset(k, i), now);
            if (wake > now)
                clock.SleepUntil(wake);
        }
        do {
            if (yieldEachPass)
                clock.Yield();
            now = clock.Now();
        } while (now <= t0 + MillisecondOffset(k, i));
        uint32_t word = 0;
        line.GetModem(&word); // the value is not used: the read is part of what is timed
        run.Late[static_cast<size_t>(i - 1)] =
            std::llrint(static_cast<long double>(now) -
                        (static_cast<long double>(t0) + static_cast<long double>(k) * 0.001L * i));
    }
    run.Counted = true;
    return run;
}

// Average and maximum lateness in milliseconds.
struct TimingFigures {
    long double AverageMs = 0;
    long double MaxMs = 0;
};
TimingFigures TimingFiguresOf(const TimingRun& run);

// "Средняя неточность отсчёта - 0,0012мс. Мах - 0,0150мс. При неточности 2 и более мс. возможны сбои."
std::string TimingResultText(const TimingFigures& f, const std::string& separator);

// Which way a reading started now follows the line (Receiver.h ReceiverWaitsForEdges), and why
// not the edge waits when it samples: ReduceCpuLoad is off, or the open port cannot wake a waiter
// on a line change (a pty, a driver without the wait, no port). Window thread.
enum class ReceptionPath : uint8_t { EdgeWaits, SamplingChosen, SamplingPortCannotWait };
ReceptionPath ReceptionPathNow(bool reduceCpuLoad);
// "Приём: ожидание перепадов DSR", or "Приём: опрос состояния линии (...)" with the reason, in
// the language of the core's messages (textio/CoreText.h MessageText). Any thread.
std::string ReceptionPathText(ReceptionPath path);

// The check thread's class: its body runs the measurement and posts the text.
class TimingCheck {
public:
    // note: a line after the result text (none when empty).
    TimingCheck(TimingLinks links, std::string separator, std::string note = {})
        : links_(std::move(links)), separator_(std::move(separator)), note_(std::move(note)) {}
    // Production body: platform counter and serial::GetModem (realtime from RaiseThreadPriority).
    void Execute(bool realtime);
    template <class Clock, class Line> void Execute(Clock& clock, Line& line) {
        const TimingRun run = MeasureDeadlines(clock, line, true);
        if (!run.Counted) {
            if (links_.info)
                links_.info(kNoCounterText);
            return;
        }
        std::string text = TimingResultText(TimingFiguresOf(run), separator_);
        if (!note_.empty())
            text += "\n" + note_;
        clock.Yield();
        if (links_.result)
            links_.result(text);
        clock.Yield();
    }

private:
    TimingLinks links_;
    std::string separator_;
    std::string note_;
};

// Runs one TimingCheck at a time on a time-critical thread (window thread API).
class TimingCheckRunner {
public:
    // false (nothing started) while a previous check still runs. note: as TimingCheck's.
    bool Start(TimingLinks links, std::string note = {});
    bool Running() const { return thread_.Running(); }
    void Join() { thread_.Join(); }

private:
    TimeCriticalThread thread_;
};
