#pragma once
// The Settings record: the user's settings, each field named by its settings-file key.
//
// One program-wide instance, TheSettings, lives for the whole run. The window thread writes it
// (settings reader at start-up, settings window, graph window); the receiver thread reads only
// LowCP, a SharedFlag, afresh at every test. Decoding reads the unit and injector fields at call
// time, so a change re-renders old frames too. Fields start at their defaults (the values a
// first run without a settings file gets); no range is enforced here.
#include "handover/SharedFlag.h"

#include <cstdint>

struct Settings {
    int32_t Vozduh = 1; // intake-air meter: 1 MAP kPa, 2 MAP mmHg, 3 turbo kPa, 4 turbo mmHg, 5 MAF, 6 VAF
    int32_t Temperature = 1; // coolant sensor: 1 direct, anything else inverse
    int32_t KHH = 1;         // idle-air valve: 1 percent of 255, 2 steps
    int32_t DZ = 1;          // throttle: 1 degrees, 2 percent
    int32_t Standart = 1;    // engine preset last chosen in the settings window
    bool Adapter = false;    // inverting cable: the inverse receiver reads
    bool DTR = false;        // DTR held on while the port is open
    SharedFlag LowCP{true};  // reduced load: the receiver sleeps (or yields) where timing allows
    int32_t col1 = 0, col2 = 0, col3 = 0, col4 = 0, col5 = 0, col6 = 0; // graph colours, red in bits 0-7
    int32_t Grafik1 = -1, Grafik2 = -1, Grafik3 = -1, Grafik4 = -1, Grafik5 = -1, Grafik6 = -1; // -1 none
    int32_t PrFors = 55;   // injector flow, g per 15 s
    int32_t KolFors = 4;   // number of injectors
    int32_t ChastFors = 1; // injections per two crankshaft revolutions
};

extern Settings TheSettings;
