#include "emulator/EcuScript.h"

#include "acquisition/LineWaveform.h"
#include "recording/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Phase boundaries in seconds from the start of the loop.
constexpr double kCrankAt = 8, kIdleAt = 12, kClosedAt = 60, kHoldAt = 92, kBackAt = 112, kDriveAt = 124,
                 kFinalAt = 184;

uint8_t Byte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Small repeatable wobble in [-1, 1], so consecutive frames are not identical.
double Wobble(int n, int salt) {
    uint32_t x = static_cast<uint32_t>(n) * 2654435761u + static_cast<uint32_t>(salt) * 40503u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<double>(x % 2001) / 1000.0 - 1.0;
}

// The byte that the decoder reads as value, under the unit settings the run is written for (MAP
// in kPa, the direct coolant sensor, the idle valve in percent, the throttle in degrees).
uint8_t ByteFor(Parameter p, double value) {
    return Byte(RawFor(*UnitRow(p, 1), value));
}

double Ramp(double t, double t0, double t1, double v0, double v1) {
    if (t <= t0)
        return v0;
    if (t >= t1)
        return v1;
    return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
}

} // namespace

std::array<bool, 12> EcuIdentBits() {
    return {true, true, false, true, false, false, true, false, true, true, false, true};
}

EcuSample EcuScriptSample(int n) {
    const double t = n * kEcuFramePeriod;
    EcuSample s{};
    double rpm = 0, map = 100, adv = 10, iac = 0, throttle = 0, speed = 0;
    double o2l = 0.1, o2r = 0.1;
    bool afterStart = false, closedLoop = false, starter = false, neutral = true, richL = false,
         richR = false;
    // Coolant: 15 °C at the start, warming towards 88 °C while the engine runs.
    const double running = std::max(0.0, t - kIdleAt);
    const double coolant = 88 - (88 - 15) * std::exp(-running / 70);

    if (t < kCrankAt) {
        s.Phase = EcuPhase::Stopped;
        map = 100 + Wobble(n, 1);
        adv = 10;
    } else if (t < kIdleAt) {
        s.Phase = EcuPhase::Cranking;
        starter = true;
        rpm = 225 + 25 * Wobble(n, 2);
        map = 90 + 3 * Wobble(n, 3);
        adv = 5;
        iac = 45;
    } else if (t < kClosedAt) {
        s.Phase = EcuPhase::ColdIdle;
        afterStart = t < kIdleAt + 20;
        rpm = Ramp(t, kIdleAt, kClosedAt, 1250, 900) + 20 * Wobble(n, 4);
        iac = Ramp(t, kIdleAt, kClosedAt, 42, 30);
        map = Ramp(t, kIdleAt, kClosedAt, 40, 36) + Wobble(n, 5);
        adv = 12 + 2 * Wobble(n, 6);
    } else if (t < kHoldAt || (t >= kBackAt && t < kDriveAt) || t >= kFinalAt) {
        s.Phase = t < kHoldAt ? EcuPhase::ClosedLoopIdle
                              : (t < kDriveAt ? EcuPhase::BackToIdle : EcuPhase::FinalIdle);
        closedLoop = true;
        rpm = 760 + 30 * Wobble(n, 7);
        iac = 26 + 2 * Wobble(n, 8);
        map = 34 + 1.5 * Wobble(n, 9);
        adv = 10 + 2 * Wobble(n, 10);
    } else if (t < kBackAt) {
        s.Phase = EcuPhase::Hold;
        closedLoop = true;
        rpm = 2750 + 220 * Wobble(n, 11);
        throttle = 9 + Wobble(n, 12);
        map = 33 + 2 * Wobble(n, 13);
        adv = 34 + 2 * Wobble(n, 14);
        iac = 26;
    } else {
        s.Phase = EcuPhase::Drive;
        closedLoop = true;
        neutral = false;
        // Pull away, cruise at about 60 km/h, brake to a standstill.
        const double d = t - kDriveAt;
        speed = d < 20 ? d * 3 : (d < 45 ? 60 + 3 * Wobble(n, 15) : std::max(0.0, 60 - (d - 45) * 4.2));
        const double accelerating = d < 20 ? 1 : 0;
        rpm = std::max(830 + 20 * Wobble(n, 16), speed * 38 + 400 * accelerating + 40 * Wobble(n, 25));
        throttle = d < 20 ? 22 + 3 * Wobble(n, 17) : (d < 45 ? 12 + 2 * Wobble(n, 18) : 0);
        map = throttle > 0 ? 45 + throttle * 1.4 + 2 * Wobble(n, 19) : 25 + Wobble(n, 20);
        adv = throttle > 0 ? 28 - throttle * 0.3 : 20;
        iac = 26;
    }
    if (closedLoop) {
        // The oxygen sensors swing across 0.45 V about once a second: one frame rich, one lean,
        // the right bank a little out of step with the left.
        richL = n % 2 == 0;
        richR = (n / 2 + n) % 2 == 1;
        o2l = richL ? 0.78 + 0.05 * Wobble(n, 21) : 0.16 + 0.04 * Wobble(n, 22);
        o2r = richR ? 0.74 + 0.05 * Wobble(n, 23) : 0.18 + 0.04 * Wobble(n, 24);
    }
    // Injection time follows manifold pressure, richer while cold or just started.
    double inj = 0;
    if (rpm > 0)
        inj =
            starter ? 7.5 : map * 0.062 * (1 + std::max(0.0, 60 - coolant) / 120) * (afterStart ? 1.25 : 1.0);

    s.Values = {0, inj, adv, iac, rpm, map, coolant, throttle, speed, o2l, o2r};
    for (int k = 1; k <= kParameterCount; ++k)
        s.Bytes[static_cast<size_t>(k - 1)] = ByteFor(ParameterOfByte(k), s.Values[static_cast<size_t>(k)]);
    // The ECU's cold flag goes with its own sensor reading.
    const bool cold = s.Bytes[5] < ByteFor(Parameter::CoolantTemperature, 40);
    s.Bytes[10] = static_cast<uint8_t>((afterStart ? 0x01 : 0) | (cold ? 0x02 : 0) | (closedLoop ? 0x20 : 0));
    s.Bytes[11] = static_cast<uint8_t>((starter ? 0x01 : 0) | (throttle < 0.5 ? 0x02 : 0) |
                                       (neutral ? 0x08 : 0) | (richL ? 0x10 : 0) | (richR ? 0x20 : 0) | 0x80);
    return s;
}

std::vector<RxFrame> EcuScriptFrames() {
    std::vector<RxFrame> frames;
    for (int n = 0; n < kEcuFramesPerLoop; ++n)
        frames.push_back(MakeRxFrame(EcuIdentBits(), EcuScriptSample(n).Bytes, false));
    return frames;
}
