/*
 * Tries a port's edge waits through functions passed in and turns the outcome into one line of
 * text. TryEdgeWaits collects wake-ups, counted transitions and elapsed time in an EdgeWaitTrial,
 * which EdgeWaitText then reads. Since the wait and the clock are both parameters, nothing here
 * opens or touches a port itself.
 */
#include "tool/EdgeWaitProbe.h"

#include "tool/ToolText.h"

#include <algorithm>
#include <cstdio>

EdgeWaitTrial TryEdgeWaits(const std::function<serial::LineChange(uint32_t)>& wait,
                           const std::function<int64_t()>& nowMs, uint32_t budgetMs, int enough,
                           uint32_t sliceMs, const std::function<bool()>& stop) {
    EdgeWaitTrial trial;
    const int64_t start = nowMs();
    // Guards against waits that return at once while the clock hardly moves: a budget of 1000 ms
    // with 5 wake-ups wanted allows 1005 waits.
    const int64_t mostWaits = int64_t{budgetMs} + enough;
    for (int64_t waits = 0; waits < mostWaits && trial.WakeUps < enough; ++waits) {
        // Signed 64-bit arithmetic lets an overrun come out negative, where unsigned would wrap to
        // a huge remainder.
        const int64_t left = int64_t{budgetMs} - (nowMs() - start);
        if (left <= 0 || (stop && stop()))
            break;
        // The last slice shrinks to the time left: with 900 of 1000 ms gone, the wait gets 100 ms,
        // not 250.
        const serial::LineChange c = wait(static_cast<uint32_t>(std::min<int64_t>(left, sliceMs)));
        if (c.result == serial::LineWait::Unsupported || c.result == serial::LineWait::Failed) {
            trial.Ending = c.result;
            break;
        }
        if (c.result == serial::LineWait::Changed) {
            ++trial.WakeUps;
            // One wake-up may cover several transitions, so this sum can exceed WakeUps.
            trial.Counted += c.changes;
        }
    }
    trial.ElapsedMs = nowMs() - start;
    return trial;
}

namespace {
std::string Seconds(int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000);
    return text;
}
} // namespace

std::string EdgeWaitText(const EdgeWaitTrial& trial) {
    switch (trial.Ending) {
    case serial::LineWait::Unsupported:
        return ToolText("timing",
                        "Ожидание перепадов: порт не умеет будить ожидающего (приём опрашивает линию)");
    case serial::LineWait::Failed:
        return ToolText("timing", "Ожидание перепадов: ошибка порта");
    // TryEdgeWaits leaves Changed out of Ending; it is handled like TimedOut, and the counts
    // choose the text.
    case serial::LineWait::Changed:
    case serial::LineWait::TimedOut:
        break;
    }
    const std::string seconds = Seconds(trial.ElapsedMs);
    if (trial.WakeUps == 0)
        return FillText(
            ToolText("timing",
                     "Ожидание перепадов: порт умеет, но линия за %1 с не менялась (зажигание выключено?)"),
            {seconds});
    // The markers go by position in the list, so the sentence may name %2 before %1.
    if (trial.Counted == 0)
        return FillText(ToolText("timing", "Ожидание перепадов: работает (пробуждений за %2 с: %1; порт не "
                                           "считает перепады)"),
                        {std::to_string(trial.WakeUps), seconds});
    return FillText(ToolText("timing", "Ожидание перепадов: работает (пробуждений за %2 с: %1, перепадов по "
                                       "счётчику порта: %3)"),
                    {std::to_string(trial.WakeUps), seconds, std::to_string(trial.Counted)});
}
