// "SIM:+SPARKS": the scripted run with ignition spikes at two per revolution of each frame's
// engine speed; a dead engine (0 rpm) makes none.
#include "emulator/EcuEmulator.h"
#include "emulator/EcuScript.h"

#include "recording/ParameterTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Sparks, SpikesFollowEachFramesEngineSpeed) {
    EcuEmulator emulator;
    ASSERT_TRUE(emulator.Open("sim:+Sparks"));
    const LineWaveform* wave = emulator.Wave();
    ASSERT_NE(wave, nullptr);
    const std::vector<double>& rates = wave->Options().SparksPerSecondOfFrame;
    ASSERT_EQ(rates.size(), wave->FrameCount());
    ASSERT_EQ(rates.size(), static_cast<size_t>(kEcuFramesPerLoop));
    bool dead = false, running = false;
    for (size_t k = 0; k < rates.size(); ++k) {
        const double rpm =
            EcuScriptSample(static_cast<int>(k)).Values[static_cast<size_t>(Parameter::EngineSpeed)];
        EXPECT_NEAR(rates[k], rpm * 2 / 60, 2.0) << k; // the byte's 25 rpm steps
        dead = dead || rates[k] == 0;
        running = running || rates[k] > 40;
    }
    EXPECT_TRUE(dead && running) << "the run starts with the engine off and then runs";
    // About that many spikes over a running frame's time, counted on the line itself.
    size_t k = 0;
    while (k < rates.size() && rates[k] < 40)
        ++k;
    ASSERT_LT(k, rates.size());
    int spikes = 0;
    bool inSpike = false;
    for (int64_t t = wave->IdentStartNs(k); t < wave->FrameEndNs(k); t += 5'000) {
        const bool now = wave->InSpark(t);
        spikes += now && !inSpike;
        inSpike = now;
    }
    const double expected = rates[k] * static_cast<double>(wave->FrameEndNs(k) - wave->IdentStartNs(k)) / 1e9;
    EXPECT_NEAR(spikes, expected, 4 * std::sqrt(expected) + 2);
    emulator.Close();
    EXPECT_TRUE(emulator.Open("SIM")) << "the plain run has none";
    EXPECT_TRUE(emulator.Wave()->Options().SparksPerSecondOfFrame.empty());
}

} // namespace
