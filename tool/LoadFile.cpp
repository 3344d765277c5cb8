/*
 * Wraps LoadRecordingFile for the commands: any status but Ok is reported through FileError, so a
 * caller needs only to return its exit status.
 */
#include "tool/LoadFile.h"

#include "files/RecordingFile.h"
#include "tool/Command.h"

std::optional<LoadedRecording> LoadForCommand(const std::string& path) {
    RecordingReadResult res = LoadRecordingFile(path);
    if (res.Status != RecordingReadStatus::Ok) {
        FileError(path, res.Message);
        return std::nullopt;
    }
    return LoadedRecording{std::move(res.Value), res.HeaderVersion};
}
