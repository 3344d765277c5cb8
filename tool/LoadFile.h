#pragma once
// Reading a recording for a command: the reader's refusal becomes the tool's message.
#include "files/Recording.h"

#include <optional>
#include <string>

struct LoadedRecording {
    Recording recording;
    int headerVersion = 0;
};

// The recording at path, or nullopt after the reason went to stderr (exit status 1).
std::optional<LoadedRecording> LoadForCommand(const std::string& path);
