#pragma once
// The recording file (.dvg): line-oriented Windows-1251 text, CR LF, read back strictly by line
// position. Layout: header, frame count N, 41 lines per frame, 75 sample lines (25 rows of the
// three columns, row by row), 10 marks, description and reasons each behind a "count - 1" line,
// then the three one-line comment fields.
//
// Writing always uses the current header "File for Dvigatron 1.0.0.3"; reading also takes the
// headers of 1.0.0.1 and 1.0.0.2, which share the layout. Files that end after the frame blocks
// (older versions, or truncated ones) load with empty samples, marks "0", empty description and
// reasons and untouched one-line fields. Lines may end in CR LF or LF alone.
//
// Reading parses into a fresh Recording and touches nothing else; a damaged file is rejected as a
// whole with a Russian message that names its line. The caller applies a loaded recording to the
// store only on success (ApplyRecording). Window thread or the tool's main thread; no state.
#include "files/Recording.h"
#include "recording/FrameStore.h"

#include <istream>
#include <ostream>
#include <string>

inline constexpr const char* kRecordingHeader = "File for Dvigatron 1.0.0.3";
inline constexpr const char* kNotThisProgramText = "Файл не этой программы";
inline constexpr const char* kWriteErrorText = "Ошибка записи в файл.";
inline constexpr int kSampleRowsInFile = 25;
inline constexpr int kFrameBlockLines = 41;

enum class RecordingReadStatus {
    Ok,
    NotThisProgram, // first line is none of the three headers: "Файл не этой программы"
    Damaged, // Message names the line: "Повреждённый файл: строка 45: ожидалось число"
    CannotRead, // the file could not be opened or read
};

struct RecordingReadResult {
    RecordingReadStatus Status = RecordingReadStatus::CannotRead;
    Recording Value;       // complete only when Status is Ok
    int HeaderVersion = 0; // 1, 2 or 3 for "File for Dvigatron 1.0.0.x"; 0 when refused
    int ErrorLine = 0;     // 1-based line of the fault when Damaged
    std::string Message;   // UTF-8; empty when Ok
};

// Reads a whole recording from in (opened in binary mode).
RecordingReadResult ReadRecording(std::istream& in);
// Opens and reads the file at path; CannotRead when it cannot be opened.
RecordingReadResult LoadRecordingFile(const std::string& path);

// Writes r in the current format; false when the stream failed. A line break inside a text is
// never written as one: description and reasons lines are split at it, the single-line texts
// (samples, marks, one-line fields) get a space in its place, so the layout stays readable.
bool WriteRecording(std::ostream& out, const Recording& r);
// Writes the file at path atomically (temporary file, flush, rename); false on any failure, the
// old file is then left as it was. The shell reports a failure with kWriteErrorText.
bool SaveRecordingFile(const std::string& path, const Recording& r);

// Replaces the recording in the store by r: the Analog bytes of every slot 1..MaxFrames become 0,
// slots 1..N take r's frames, FrameCount := N, NextFrame := N + 1. The other fields of the slots
// above N stay as they were. False, and nothing changed, unless 1 <= N <= MaxFrames.
bool ApplyRecording(FrameStore& store, const Recording& r);

// The store's frames 1..FrameCount together with the attachments (samples, marks, comment) of
// attachments, whose own Frames are ignored.
Recording RecordingFromStore(const FrameStore& store, const Recording& attachments);
