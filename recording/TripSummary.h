#pragma once
// Trip totals of a recording, for the car computer's log book: when it ran, how far and how long
// the car drove, the approximate fuel used, and each parameter's range. Pure functions.
//
// Time between frames: a recording keeps only the time of day of each frame, so a later frame
// with an earlier time (by more than twelve hours) crossed midnight. Any other step back is a
// clock fault: the frame is reported, and time counts again only once the frames' times pass the
// latest time already reached, so no stretch of time counts twice (a clock set back by a minute
// re-covers that minute uncounted, and the summary says how long that was). The duration is
// thus the span from the first frame to the latest time reached: the end minus the start, plus a
// day for each midnight crossing, whenever the clock did not end behind itself. A step longer
// than kPauseSeconds is a paused recording: it belongs to the duration but not to driving,
// distance or fuel. Distance and fuel integrate the speed and the fuel estimate over each
// counted interval by the trapezoid rule; the engine, idle and closed-loop times take the state
// of the interval's first frame, which is what the car showed until the next frame arrived.
// Idle is the idle contact closed while the engine runs; driving time is the counted intervals
// in which the car moved (a speed above 0 at either end: those that add distance), and the one
// average speed is distance over driving time.
//
// Suspect frames (Frame::Suspect) are left out of every figure, as if the recording did not hold
// them: the summary is that of the good frames, in their order and with their own numbers, and
// says how many it left out. A good frame's interval then reaches to the next good frame (so a
// run of suspect frames longer than kPauseSeconds counts as a pause).
#include "recording/Frame.h"
#include "settings/Settings.h"

#include <array>
#include <optional>
#include <vector>

constexpr long double kPauseSeconds = 10;

struct ParameterRange {
    std::optional<long double> min, mean, max; // nullopt when the unit setting gives no value
};

struct TripSummary {
    int frames = 0;                 // good frames, the ones every figure comes from
    int suspectFrames = 0;          // frames left out because the receiver doubted them
    DateTime startTime = 0;         // time of day of the first good frame (ms)
    DateTime endTime = 0;           // time of day of the last good frame (ms)
    long double durationS = 0;      // first frame to the latest time reached, pauses included
    long double countedS = 0;       // intervals of kPauseSeconds or less
    int pauses = 0;                 // intervals longer than kPauseSeconds
    std::vector<int> backwardSteps; // frame numbers whose time is before the previous frame's
    long double rewoundS = 0;       // time re-covered after the clock went back, counted nowhere
    long double drivingS = 0;       // counted intervals with the car moving
    long double distanceKm = 0;
    long double fuelLitres = 0; // from the approximate fuel estimate
    long double maxSpeedKmh = 0;
    long double engineRunningS = 0; // engine speed above 0
    long double idleS = 0;          // idle contact closed (bit 12.1) with the engine running
    long double closedLoopS = 0;    // feedback on (bit 11.5)
    // Analog parameters 1..10 (element 0 unused), in the units of the settings passed (the other
    // figures are metric whatever they are).
    std::array<ParameterRange, 11> parameters;

    // Distance over the driving time; nullopt when the car never moved.
    std::optional<long double> AverageSpeedKmh() const;
};

// The time line of frames: each frame's time in seconds since the first frame, under the rules
// above: a midnight crossing goes on into the next day, and after a step back the line stands
// still until the frames' times pass the latest time already reached, so that no stretch of time
// counts twice and the line never goes back. Every frame counts (suspect ones too: their time of
// arrival is the receiver's own clock, not a doubtful bit).
std::vector<long double> ElapsedSeconds(const std::vector<Frame>& frames);

// With no good frame (an empty or an all-suspect recording) only the counts are set.
TripSummary SummarizeTrip(const std::vector<Frame>& frames, const Settings& s);
