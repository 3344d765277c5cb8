#include "recording/TripSummary.h"

#include <gtest/gtest.h>

namespace {

constexpr DateTime kSecond = 1000;
constexpr DateTime kNineAm = 9 * 3600 * kSecond;

Frame At(DateTime t, int speed, int rpmByte = 32, bool idle = false, bool closedLoop = false) {
    Frame f;
    f.FrameTime = t;
    f.Analog[1] = 24; // 3 ms
    f.Analog[4] = static_cast<uint8_t>(rpmByte);
    f.Analog[8] = static_cast<uint8_t>(speed);
    f.Flags12[1] = idle;
    f.Flags11[5] = closedLoop;
    return f;
}

Settings Injectors() {
    Settings s;
    s.InjectorFlow = 55;
    s.InjectorCount = 4;
    s.InjectionsPerCycle = 2; // 24 x 32 x 55 x 4 x 2 x 6.25e-6 = 2.112 l/h at rpm byte 32
    return s;
}

TEST(TripSummary, SteadyDriveIntegratesSpeedAndFuelOverTime) {
    const std::vector<Frame> frames{At(kNineAm, 36, 32, true, false),
                                    At(kNineAm + kSecond, 36, 32, false, true),
                                    At(kNineAm + 2 * kSecond, 36, 0)};
    const TripSummary t = SummarizeTrip(frames, Injectors());
    EXPECT_EQ(t.frames, 3);
    EXPECT_EQ(t.startTime, kNineAm);
    EXPECT_EQ(t.endTime, kNineAm + 2 * kSecond);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.durationS), 2);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.countedS), 2);
    EXPECT_NEAR(static_cast<double>(t.distanceKm), 0.02, 1e-12); // 36 km/h for 2 s
    // 2.112 l/h for the first second, then halfway down to 0 l/h (engine stopped) for the next.
    EXPECT_NEAR(static_cast<double>(t.fuelLitres), (2.112 + 1.056) / 3600, 1e-12);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.engineRunningS), 2); // the stopped engine is the last frame
    EXPECT_DOUBLE_EQ(static_cast<double>(t.idleS), 1);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.closedLoopS), 1);
    EXPECT_NEAR(static_cast<double>(*t.AverageSpeedKmh()), 36, 1e-9);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.maxSpeedKmh), 36);
    EXPECT_TRUE(t.backwardSteps.empty());
}

struct StepCase {
    const char* what;
    std::vector<DateTime> times;
    double duration, counted;
    int pauses;
    std::vector<int> backward;
    double rewound = 0;
};

TEST(TripSummary, TimeStepsAcrossMidnightPausesAndClockFaults) {
    const DateTime lastSecond = kMsPerDay - kSecond;
    const StepCase cases[] = {
        {"across midnight", {lastSecond - kSecond, lastSecond, kSecond}, 3, 3, 0, {}},
        {"a step of exactly 10 s still counts", {0, 10 * kSecond}, 10, 10, 0, {}},
        {"a pause longer than 10 s is in the duration only", {0, 5 * kSecond, 20 * kSecond}, 20, 5, 1, {}},
        {"a pause across midnight", {lastSecond, 30 * kSecond}, 31, 0, 1, {}},
        // The clock back from 10 s to 8 s and on to 9 s: nothing past the latest time reached, so the
        // duration stays 0, never more than the end minus the start.
        {"a step back counts nowhere", {10 * kSecond, 8 * kSecond, 9 * kSecond}, 0, 0, 0, {2}, 1},
        // 0, 5, back to 2, 4 (still behind 5), 8: only 5..8 of the last step counts, 2 + 1 s are
        // covered again.
        {"time covered again after a step back counts once",
         {0, 5 * kSecond, 2 * kSecond, 4 * kSecond, 8 * kSecond},
         8,
         8,
         0,
         {3},
         3},
        {"a pause after a step back counts from the latest time",
         {0, 5 * kSecond, 2 * kSecond, 20 * kSecond},
         20,
         5,
         1,
         {3},
         3},
        {"loaded times carry no date part",
         {kMsPerDay * 3 + kSecond, kMsPerDay * 3 + 2 * kSecond},
         1,
         1,
         0,
         {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Frame> frames;
        for (DateTime time : c.times)
            frames.push_back(At(time, 72));
        const TripSummary t = SummarizeTrip(frames, Injectors());
        EXPECT_DOUBLE_EQ(static_cast<double>(t.durationS), c.duration);
        EXPECT_DOUBLE_EQ(static_cast<double>(t.countedS), c.counted);
        EXPECT_EQ(t.pauses, c.pauses);
        EXPECT_EQ(t.backwardSteps, c.backward);
        EXPECT_DOUBLE_EQ(static_cast<double>(t.rewoundS), c.rewound);
        EXPECT_NEAR(static_cast<double>(t.distanceKm), 72 * c.counted / 3600, 1e-12);
    }
}

// The idle contact closed with the engine stopped is no idling; the average speed is the
// distance over the time the car moved, not over the whole counted time.
TEST(TripSummary, IdleNeedsTheEngineAndTheAverageSpeedTheCarMoving) {
    // 0 s and 10 s at 36 km/h, 20 s and 30 s standing (idle contact closed), the engine stopped
    // from 20 s: 0.1 km + 0.05 km (36 down to 0) in 20 s of driving, 30 s counted.
    const std::vector<Frame> frames{At(kNineAm, 36), At(kNineAm + 10 * kSecond, 36, 32, true),
                                    At(kNineAm + 20 * kSecond, 0, 0, true),
                                    At(kNineAm + 30 * kSecond, 0, 0, true)};
    const TripSummary t = SummarizeTrip(frames, Injectors());
    EXPECT_DOUBLE_EQ(static_cast<double>(t.countedS), 30);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.drivingS), 20);
    EXPECT_NEAR(static_cast<double>(t.distanceKm), 0.15, 1e-12);
    EXPECT_NEAR(static_cast<double>(*t.AverageSpeedKmh()), 27, 1e-9); // 0.15 km in 20 s
    EXPECT_DOUBLE_EQ(static_cast<double>(t.engineRunningS), 20);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.idleS), 10)
        << "only 10..20 s: the engine runs and the contact is closed";
}

// The time line the decoded-values table writes: on across midnight and pauses, standing at the
// latest time reached while the clock is behind it.
TEST(TripSummary, ElapsedSecondsNeverGoBack) {
    const DateTime lastSecond = kMsPerDay - kSecond;
    const struct {
        std::vector<DateTime> times;
        std::vector<long double> elapsed;
    } cases[] = {
        {{lastSecond - kSecond, lastSecond, kSecond, 30 * kSecond}, {0, 1, 3, 32}},
        {{0, 5 * kSecond, 2 * kSecond, 4 * kSecond, 8 * kSecond}, {0, 5, 5, 5, 8}},
        {{10 * kSecond, 8 * kSecond, 9 * kSecond}, {0, 0, 0}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<Frame> frames;
        for (DateTime time : c.times)
            frames.push_back(At(time, 0));
        EXPECT_EQ(ElapsedSeconds(frames), c.elapsed);
    }
}

TEST(TripSummary, OneFrameHasNoAverageSpeed) {
    const TripSummary t = SummarizeTrip({At(kNineAm, 255)}, Injectors());
    EXPECT_EQ(t.frames, 1);
    EXPECT_EQ(t.durationS, 0);
    EXPECT_EQ(t.distanceKm, 0);
    EXPECT_FALSE(t.AverageSpeedKmh());
    EXPECT_DOUBLE_EQ(static_cast<double>(t.maxSpeedKmh), 255);
}

TEST(TripSummary, ParameterRangesInTheUnitsOfTheSettings) {
    std::vector<Frame> frames{At(0, 10), At(kSecond, 20), At(2 * kSecond, 60)};
    frames[0].Analog[6] = 0; // inverse sensor: h = 255, 239.6 degrees C
    frames[1].Analog[6] = 255;
    frames[2].Analog[6] = 255; // h = 0, -70 degrees C
    Settings s = Injectors();
    s.CoolantSensor = 2;
    s.IdleValveUnit = 3; // outside its values: no idle-valve value at all
    const TripSummary t = SummarizeTrip(frames, s);
    const ParameterRange& coolant = t.parameters[6];
    EXPECT_NEAR(static_cast<double>(*coolant.min), -70, 1e-12);
    EXPECT_NEAR(static_cast<double>(*coolant.max), 239.6, 1e-12);
    EXPECT_NEAR(static_cast<double>(*coolant.mean), (239.6 - 140) / 3, 1e-12);
    EXPECT_NEAR(static_cast<double>(*t.parameters[8].mean), 30, 1e-12);
    EXPECT_FALSE(t.parameters[3].min);
    EXPECT_FALSE(t.parameters[3].mean);
}

// Suspect frames count nowhere: the summary is that of the good frames alone, a backward step
// names the frame by its number in the recording, and the suspect frames are counted.
TEST(TripSummary, SuspectFramesAreLeftOutOfEveryFigure) {
    std::vector<Frame> good{At(kNineAm, 36, 32, true), At(kNineAm + kSecond, 40, 40, false, true),
                            At(kNineAm + 3 * kSecond, 44, 0), At(kNineAm + 2 * kSecond, 50)};
    good[1].Analog[6] = 120;
    auto doubted = [](DateTime t) {
        Frame f = At(t, 255, 255, true, true);
        f.Analog.fill(255);
        f.Suspect = true;
        return f;
    };
    // Recording: suspect, good 1, good 2, suspect, suspect, good 3, good 4 (its time goes back), suspect.
    const std::vector<Frame> all{doubted(kNineAm - 60 * kSecond),
                                 good[0],
                                 good[1],
                                 doubted(kNineAm + 2 * kSecond),
                                 doubted(0),
                                 good[2],
                                 good[3],
                                 doubted(kNineAm + 99 * kSecond)};
    const TripSummary t = SummarizeTrip(all, Injectors());
    const TripSummary alone = SummarizeTrip(good, Injectors());
    EXPECT_EQ(t.frames, 4);
    EXPECT_EQ(t.suspectFrames, 4);
    EXPECT_EQ(alone.suspectFrames, 0);
    EXPECT_EQ(t.startTime, kNineAm);
    EXPECT_EQ(t.endTime, kNineAm + 2 * kSecond);
    EXPECT_EQ(t.durationS, alone.durationS);
    EXPECT_EQ(t.countedS, alone.countedS);
    EXPECT_DOUBLE_EQ(static_cast<double>(t.countedS), 3);
    EXPECT_EQ(t.pauses, alone.pauses);
    EXPECT_EQ(t.distanceKm, alone.distanceKm);
    EXPECT_EQ(t.fuelLitres, alone.fuelLitres);
    EXPECT_EQ(t.maxSpeedKmh, 50);
    EXPECT_EQ(t.engineRunningS, alone.engineRunningS);
    EXPECT_EQ(t.idleS, alone.idleS);
    EXPECT_EQ(t.closedLoopS, alone.closedLoopS);
    for (int k = 1; k <= 10; ++k) {
        EXPECT_EQ(t.parameters[static_cast<size_t>(k)].min, alone.parameters[static_cast<size_t>(k)].min)
            << k;
        EXPECT_EQ(t.parameters[static_cast<size_t>(k)].mean, alone.parameters[static_cast<size_t>(k)].mean)
            << k;
        EXPECT_EQ(t.parameters[static_cast<size_t>(k)].max, alone.parameters[static_cast<size_t>(k)].max)
            << k;
    }
    EXPECT_EQ(alone.backwardSteps, std::vector<int>{4});
    EXPECT_EQ(t.backwardSteps, std::vector<int>{7}) << "the frame's own number";
}

TEST(TripSummary, AllFramesSuspectLeavesOnlyTheCounts) {
    std::vector<Frame> frames{At(kNineAm, 36), At(kNineAm + kSecond, 36)};
    for (Frame& f : frames)
        f.Suspect = true;
    const TripSummary t = SummarizeTrip(frames, Injectors());
    EXPECT_EQ(t.frames, 0);
    EXPECT_EQ(t.suspectFrames, 2);
    EXPECT_EQ(t.durationS, 0);
    EXPECT_EQ(t.distanceKm, 0);
    EXPECT_FALSE(t.parameters[8].max);
}

} // namespace
