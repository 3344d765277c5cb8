#pragma once
// Everything a recording file (.dvg) carries, as a plain value: the frames and what the user
// attached to them. The recording file and the table export are functions on streams over it
// (RecordingFile.h, TableExport.h); the shell copies between it and the windows.
#include "recording/Frame.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct Recording {
    std::vector<Frame> Frames;                       // frames 1..N as elements 0..N-1, suspect marks included
    std::array<std::vector<std::string>, 3> Samples; // the three sample columns, rows as lines
    std::array<std::string, 10> Marks{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
    std::vector<std::string> Description; // data comment: additional description
    std::vector<std::string> Reasons;     // data comment: reasons for the recording
    // The three one-line fields; on reading, nullopt means the file's line was empty or missing,
    // and the field in the window keeps its text.
    std::optional<std::string> CarModel, EngineType, Transmission;
};
