/*
 * Runs the timing check on a worker thread, turns its lateness counts into milliseconds and text,
 * and words the reception path in use. The runner's thread calls Execute, which builds the clock
 * and port line there and passes them to its overload.
 */
#include "acquisition/TimingCheck.h"

#include "acquisition/PlatformClock.h"
#include "acquisition/Receiver.h"
#include "numbers/FixedText.h"
#include "textio/CoreText.h"

TimingFigures TimingFiguresOf(const TimingRun& run) {
    // The sum is kept in 64 bits: with a 1 GHz counter a 32-bit sum would wrap once the average
    // lateness passes 2.1 ms and report a bad machine as a good one.
    int64_t sum = 0;
    int64_t most = run.Late[0];
    for (int64_t e : run.Late) {
        sum += e;
        most = std::max(most, e);
    }
    const auto s = sum;
    const auto k = static_cast<long double>(run.CountsPerSecond);
    TimingFigures f;
    // The first 1000 is the average's divisor, the last turns seconds into milliseconds: at 1 MHz
    // a sum of 2,000,000 counts gives 2 ms.
    f.AverageMs = static_cast<long double>(s) / 1000 / k * 1000;
    f.MaxMs = static_cast<long double>(most) / k * 1000;
    return f;
}

std::string TimingResultText(const TimingFigures& f, const std::string& separator) {
    return "Средняя неточность отсчёта - " + FixedText(f.AverageMs, 5, 4, separator) + "мс." + " Мах - " +
           FixedText(f.MaxMs, 5, 4, separator) + "мс. При неточности 2 и более мс. возможны сбои.";
}

ReceptionPath ReceptionPathNow(bool reduceCpuLoad) {
    if (ReceiverWaitsForEdges(reduceCpuLoad))
        return ReceptionPath::EdgeWaits;
    // Edge waits are already ruled out here, so a set reduceCpuLoad means they were requested but
    // are unavailable.
    return reduceCpuLoad ? ReceptionPath::SamplingPortCannotWait : ReceptionPath::SamplingChosen;
}

std::string ReceptionPathText(ReceptionPath path) {
    switch (path) {
    case ReceptionPath::EdgeWaits:
        return MessageText("timing", "Приём: ожидание перепадов DSR");
    case ReceptionPath::SamplingChosen:
        return MessageText("timing", "Приём: опрос состояния линии (выключена «Пониженная загрузка ЦП»)");
    case ReceptionPath::SamplingPortCannotWait:
        break;
    }
    return MessageText("timing", "Приём: опрос состояния линии (порт не умеет ждать перепадов линии)");
}

void TimingCheck::Execute(bool realtime) {
    PlatformClock clock(realtime);
    PortLine line;
    Execute(clock, line);
}

bool TimingCheckRunner::Start(TimingLinks links, std::string note) {
    // Refused here because thread_.Start would join first and block the caller until the running
    // check ended.
    if (thread_.Running())
        return false;
    // The closure owns the check, so it lives as long as the body; the separator is read on the
    // calling thread.
    thread_.Start([check = TimingCheck(std::move(links), DecimalSeparator(), std::move(note))](
                      bool realtime) mutable { check.Execute(realtime); });
    return true;
}
