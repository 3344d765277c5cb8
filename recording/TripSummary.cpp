#include "recording/TripSummary.h"

#include "recording/Decode.h"

#include <algorithm>

namespace {

constexpr long double kHalfDayMs = kMsPerDay / 2;

// The step from one time of day to the next in seconds, a midnight crossing unwrapped; negative
// for a step back.
long double StepSeconds(DateTime from, DateTime to) {
    long double ms = static_cast<long double>(to % kMsPerDay - from % kMsPerDay);
    if (ms < -kHalfDayMs)
        ms += kMsPerDay;
    return ms / 1000;
}

} // namespace

std::vector<long double> ElapsedSeconds(const std::vector<Frame>& frames) {
    std::vector<long double> elapsed;
    elapsed.reserve(frames.size());
    long double clock = 0;  // the frame's time on the unwrapped line
    long double latest = 0; // the latest time reached so far
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i > 0)
            clock += StepSeconds(frames[i - 1].FrameTime, frames[i].FrameTime);
        latest = std::max(latest, clock);
        elapsed.push_back(latest);
    }
    return elapsed;
}

std::optional<long double> TripSummary::AverageSpeedKmh() const {
    if (drivingS <= 0)
        return std::nullopt;
    return distanceKm / (drivingS / 3600);
}

TripSummary SummarizeTrip(const std::vector<Frame>& all, const Settings& s) {
    TripSummary t;
    std::vector<Frame> frames;
    std::vector<int> numbers; // each good frame's number in the recording
    frames.reserve(all.size());
    numbers.reserve(all.size());
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].Suspect)
            continue;
        frames.push_back(all[i]);
        numbers.push_back(static_cast<int>(i) + 1);
    }
    t.frames = static_cast<int>(frames.size());
    t.suspectFrames = static_cast<int>(all.size() - frames.size());
    if (frames.empty())
        return t;
    t.startTime = frames.front().FrameTime % kMsPerDay;
    t.endTime = frames.back().FrameTime % kMsPerDay;

    for (int k = 1; k <= 10; ++k) {
        ParameterRange& range = t.parameters[static_cast<size_t>(k)];
        long double sum = 0;
        for (const Frame& f : frames) {
            const auto v = AnalogValue(k, f.Analog[static_cast<size_t>(k)], s);
            if (!v)
                break;
            range.min = range.min ? std::min(*range.min, *v) : *v;
            range.max = range.max ? std::max(*range.max, *v) : *v;
            sum += *v;
        }
        if (range.min)
            range.mean = sum / static_cast<long double>(frames.size());
    }
    // The ranges are in the units of s; the trip's own figures stay metric.
    for (const Frame& f : frames)
        t.maxSpeedKmh = std::max(t.maxSpeedKmh, static_cast<long double>(f.Analog[8]));

    long double clock = 0;  // the frame's time on the unwrapped line
    long double latest = 0; // the latest time reached so far
    for (size_t i = 1; i < frames.size(); ++i) {
        const Frame& a = frames[i - 1];
        const Frame& b = frames[i];
        const long double step = StepSeconds(a.FrameTime, b.FrameTime);
        clock += step;
        if (step < 0) {
            t.backwardSteps.push_back(numbers[i]);
            continue;
        }
        // Only the part of the step past the latest time reached counts.
        const long double dt = std::max<long double>(0, clock - latest);
        latest = std::max(latest, clock);
        t.rewoundS += step - dt;
        t.durationS += dt;
        if (step > kPauseSeconds) {
            ++t.pauses;
            continue;
        }
        t.countedS += dt;
        const long double hours = dt / 3600;
        t.distanceKm += (static_cast<long double>(a.Analog[8]) + b.Analog[8]) / 2 * hours;
        t.fuelLitres += (FuelRate(a, s) + FuelRate(b, s)) / 2 * hours;
        if (a.Analog[8] > 0 || b.Analog[8] > 0)
            t.drivingS += dt;
        const bool running = a.Analog[4] > 0;
        if (running)
            t.engineRunningS += dt;
        if (running && a.Flags12[1])
            t.idleS += dt;
        if (a.Flags11[5])
            t.closedLoopS += dt;
    }
    return t;
}
