#pragma once
// The scripted run that the emulated ECU port "SIM" sends: one loop of about 3¼ minutes, one
// frame every 1.34 s, repeated for ever.
//
//   ignition on, engine stopped → start (starter bit, after-start enrichment) → cold idle with
//   the coolant warming up → closed loop at idle, mixture bits switching about once a second →
//   a 2500–3000 rpm hold → back to idle → a short drive with vehicle speed → idle.
//
// Bytes 1..10 are made by the parameter table's inverse, so the decoder reads them back as the
// script's values under the default unit settings (MAP in kPa, direct coolant sensor, idle valve
// in percent, throttle in degrees); byte 11: after-start enrichment (bit 0),
// cold engine (1), closed loop (5); byte 12: starter (0), idle contact (1), neutral (3), mixture
// rich left/right (4, 5), diagnosis good (7). Pure functions; any thread.
#include "handover/RxFrame.h"

#include <cstdint>
#include <string>
#include <vector>

// Phases of the run, for tests and the emulator's description.
enum class EcuPhase { Stopped, Cranking, ColdIdle, ClosedLoopIdle, Hold, BackToIdle, Drive, FinalIdle };

struct EcuSample {
    EcuPhase Phase;
    std::array<uint8_t, 12> Bytes; // data bytes 1..12 as [0..11]
    // The values the script chose for parameters 1..10 ([0] unused) before they became bytes 1..10,
    // in the units of the default settings.
    std::array<double, 11> Values;
};

inline constexpr double kEcuFramePeriod = 163 * 0.0082; // the waveform's default frame length, s
inline constexpr int kEcuFramesPerLoop = 146;           // about 195 s

// Frame n (0-based) of one loop of the run.
EcuSample EcuScriptSample(int n);
// All frames of one loop, as the line sends them (identifier and tail included).
std::vector<RxFrame> EcuScriptFrames();
// Identifier bits the emulated ECU sends with every frame.
std::array<bool, 12> EcuIdentBits();
