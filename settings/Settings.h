#pragma once
// The Settings record: the user's settings, each field named by meaning; its settings-file key
// is in settings/SettingsKeys.cpp.
//
// One program-wide instance, TheSettings, lives for the whole run. The window thread writes it
// (settings reader at start-up, settings window, graph window); the receiver thread reads only
// ReduceCpuLoad, a SharedFlag, afresh at every test. Decoding reads the unit and injector fields
// at call time, so a change re-renders old frames too. Fields start at their defaults (the values
// a first run without a settings file gets); no range is enforced here.
#include "handover/SharedFlag.h"

#include <array>
#include <cstdint>

// The language of every text the program and the tool show. Files keep their Russian texts in
// either language: other programs and older copies read them.
enum class InterfaceLanguage : int8_t { Russian, English };
// The units values are shown in; the stored raw bytes never change with them.
enum class UnitSystem : int8_t { Metric, Imperial };

struct Settings {
    int32_t AirMeter = 1; // intake-air meter: 1 MAP kPa, 2 MAP mmHg, 3 turbo kPa, 4 turbo mmHg, 5 MAF, 6 VAF
    int32_t CoolantSensor = 1;      // coolant sensor: 1 direct, anything else inverse
    int32_t IdleValveUnit = 1;      // idle-air valve: 1 percent of 255, 2 steps
    int32_t ThrottleUnit = 1;       // throttle: 1 degrees, 2 percent
    int32_t EnginePreset = 1;       // engine preset last chosen in the settings window
    bool InvertingCable = false;    // the inverse receiver reads
    bool DTR = false;               // DTR held on while the port is open
    SharedFlag ReduceCpuLoad{true}; // the receiver sleeps (or yields) where timing allows
    // Graphs 1..6 as elements 0..5: the colour (red in bits 0-7) and the channel (-1 none).
    std::array<int32_t, 6> GraphColours{};
    std::array<int32_t, 6> GraphChannels{-1, -1, -1, -1, -1, -1};
    int32_t InjectorFlow = 55;                               // g per 15 s
    int32_t InjectorCount = 4;                               // number of injectors
    int32_t InjectionsPerCycle = 1;                          // injections per two crankshaft revolutions
    InterfaceLanguage Language = InterfaceLanguage::Russian; // in effect: the file's choice or the locale's
    UnitSystem Units = UnitSystem::Metric;
};

extern Settings TheSettings;
