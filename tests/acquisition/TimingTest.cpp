// The timing check on a virtual clock: the deadlines it waits for, the lateness it reports and
// the result text.
#include "VirtualLine.h"
#include "acquisition/TimingCheck.h"
#include "textio/CoreText.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kColour = 3'579'545;
constexpr int64_t kNano = 1'000'000'000;

// Every deadline is seen exactly `late` counts after it, on the first pass of its wait; deadline
// `oddOne` (1-based, 0 for none) is seen `oddLate` counts after it instead.
struct LateClock {
    int64_t k;
    int64_t late;
    int oddOne = 0;
    int64_t oddLate = 0;
    int64_t base = 1'000'000;
    int i = -1;
    int yields = 0;
    int64_t Frequency() { return k; }
    int64_t Now() {
        ++i;
        return i == 0 ? base : base + MillisecondOffset(k, i) + (i == oddOne ? oddLate : late);
    }
    void Yield() { ++yields; }
    bool SleepsBeforeDeadlines() { return false; }
    void SleepUntil(int64_t) {}
};

struct NoLine {
    int reads = 0;
    bool GetModem(uint32_t* w) {
        ++reads;
        *w = 0;
        return false; // a failed read is ignored
    }
};

struct Outcome {
    std::vector<std::string> results;
    std::vector<std::string> infos;
    TimingLinks Links() {
        TimingLinks l;
        l.result = [this](std::string t) { results.push_back(std::move(t)); };
        l.info = [this](std::string_view t) { infos.emplace_back(t); };
        return l;
    }
};

std::string Expected(const std::string& average, const std::string& most) {
    return "Средняя неточность отсчёта - " + average + "мс. Мах - " + most +
           "мс. При неточности 2 и более мс. возможны сбои.";
}

TEST(TimingCheck, ThreeHundredFiftyEightCountsLateReadsPointOneMillisecond) {
    LateClock clock{kColour, 358};
    NoLine line;
    Outcome out;
    TimingCheck(out.Links(), ",").Execute(clock, line);
    ASSERT_EQ(out.results.size(), 1u);
    EXPECT_EQ(out.results[0], Expected("0,1000", "0,1000"));
    EXPECT_EQ(line.reads, 1000);
    EXPECT_GE(clock.yields, 1000); // every pass yields
    EXPECT_TRUE(out.infos.empty());
}

TEST(TimingCheck, LatenessFiguresAndText) {
    struct Case {
        int64_t k, late;
        const char* separator;
        std::string average, most;
    };
    for (const Case& c :
         {Case{kColour, 358, ".", "0.1000", "0.1000"}, Case{kNano, 1'234, ",", "0,0012", "0,0012"},
          // 3 ms late at 1 GHz: a 32-bit sum would have wrapped to a negative average
          Case{kNano, 3'000'000, ",", "3,0000", "3,0000"}}) {
        LateClock clock{c.k, c.late};
        NoLine line;
        Outcome out;
        TimingCheck(out.Links(), c.separator).Execute(clock, line);
        ASSERT_EQ(out.results.size(), 1u);
        EXPECT_EQ(out.results[0], Expected(c.average, c.most)) << c.k << " " << c.late;
    }
}

// One late deadline among punctual ones: the average and the maximum are told apart (a swap of
// the two, or an average taken as the largest value, would show here).
TEST(TimingCheck, ASingleLateDeadlineMovesTheMaximumNotTheAverage) {
    struct Case {
        int oddOne;
        std::string average, most;
    };
    // 999 × 1 + 3580 counts = 4579 counts over 1000 deadlines: 0.00128 ms on average; the one
    // 3580 counts late is 1.000127 ms late.
    for (const Case& c :
         {Case{1, "0,0013", "1,0001"}, Case{500, "0,0013", "1,0001"}, Case{1000, "0,0013", "1,0001"}}) {
        LateClock clock{kColour, 1, c.oddOne, 3580};
        NoLine line;
        Outcome out;
        TimingCheck(out.Links(), ",").Execute(clock, line);
        ASSERT_EQ(out.results.size(), 1u);
        EXPECT_EQ(out.results[0], Expected(c.average, c.most)) << c.oddOne;
    }
}

TEST(TimingCheck, WaitsForTheThousandMillisecondDeadlines) {
    for (bool naps : {false, true}) {
        VirtualClock clock(kColour, 1);
        clock.SetSleeps(naps);
        const LineWaveform wave({}, WaveformOptions{});
        VirtualLine line(clock, wave);
        const TimingRun run = MeasureDeadlines(clock, line, true);
        ASSERT_TRUE(run.Counted);
        const int64_t t0 = 1; // the first reading
        const auto& d = clock.Deadlines();
        ASSERT_EQ(d.size(), 1000u);
        EXPECT_EQ(d.front(), t0 + 3'580);
        EXPECT_EQ(d.back(), t0 + 3'579'545);
        for (int i = 1; i <= 1000; ++i)
            ASSERT_EQ(d[static_cast<size_t>(i - 1)], t0 + MillisecondOffset(kColour, i));
        ASSERT_EQ(line.Samples().size(), 1000u);
        for (const SampleRead& s : line.Samples()) {
            ASSERT_EQ(s.reading, s.deadline + 1); // the first reading strictly later
            ASSERT_EQ(s.yields, s.passes);
        }
        if (naps) {
            EXPECT_EQ(clock.SleepCalls(), 1000);
            EXPECT_LT(clock.Readings(), kColour * 6 / 10); // about half of every millisecond slept
        }
        // Seen one count late each: K·0.001·i is not whole, so e(i) is 1 or, rounded, 0 or 2.
        for (int64_t e : run.Late)
            ASSERT_LE(std::abs(e - 1), 1);
    }
}

// The program's check gives, after the fixed result text and on a line of its own, the way a
// reading would take; the fixed text stays as it is.
TEST(TimingCheck, ANoteFollowsTheResultOnALineOfItsOwn) {
    LateClock clock{kColour, 358};
    NoLine line;
    Outcome out;
    const std::string note = ReceptionPathText(ReceptionPath::EdgeWaits);
    TimingCheck(out.Links(), ",", note).Execute(clock, line);
    ASSERT_EQ(out.results.size(), 1u);
    EXPECT_EQ(out.results[0], Expected("0,1000", "0,1000") + "\nПриём: ожидание перепадов DSR");
}

TEST(TimingCheck, TheWayAReadingTakesAndWhy) {
    const std::pair<ReceptionPath, std::pair<const char*, const char*>> texts[] = {
        {ReceptionPath::EdgeWaits, {"Приём: ожидание перепадов DSR", "Reception: waiting for DSR edges"}},
        {ReceptionPath::SamplingChosen,
         {"Приём: опрос состояния линии (выключена «Пониженная загрузка ЦП»)",
          "Reception: polling the line status (\"Reduced CPU load\" is off)"}},
        {ReceptionPath::SamplingPortCannotWait,
         {"Приём: опрос состояния линии (порт не умеет ждать перепадов линии)",
          "Reception: polling the line status (the port cannot wait for line edges)"}},
    };
    for (const auto& [path, text] : texts) {
        EXPECT_EQ(ReceptionPathText(path), text.first);
        SetMessagesInEnglish(true);
        EXPECT_EQ(ReceptionPathText(path), text.second);
        SetMessagesInEnglish(false);
    }
    // No port is open in this test: ReduceCpuLoad off samples by choice, on it samples because
    // the port cannot wait.
    EXPECT_EQ(ReceptionPathNow(false), ReceptionPath::SamplingChosen);
    EXPECT_EQ(ReceptionPathNow(true), ReceptionPath::SamplingPortCannotWait);
}

TEST(TimingCheck, NoCounterReportsWithoutAResult) {
    LateClock clock{0, 0};
    NoLine line;
    Outcome out;
    TimingCheck(out.Links(), ",").Execute(clock, line);
    EXPECT_TRUE(out.results.empty());
    ASSERT_EQ(out.infos.size(), 1u);
    EXPECT_EQ(out.infos[0], "Однако не хотит:)");
    EXPECT_EQ(line.reads, 0);
    EXPECT_EQ(clock.i, -1); // no counter reading
}

} // namespace
