#pragma once
// The recording file (.dvg): line-oriented Windows-1251 text, CR LF, read back strictly by line
// position. Layout: header, frame count N, 41 lines per frame, 75 sample lines (25 rows of the
// three columns, row by row), 10 marks, description and reasons each behind a "count - 1" line,
// then the three one-line comment fields.
//
// Suspect frames (Frame::Suspect) follow the last of those lines, where a reader that keeps to
// the layout stops, and only when the recording has any:
//     Suspect frames v1        the list's keyword and version
//     K                        how many frames are suspect, 1..N (0 reads as an empty list)
//     n1 ... nK                their numbers, one a line, ascending, each 1..N
// and nothing after them. Without the list no frame is suspect, so files without suspect frames,
// older files among them, are what they always were. A line there that starts with
// "Suspect frames" is read strictly (another version, a count or number out of place, a line after
// the list refuse the file, naming the line); a line that starts otherwise is passed over as
// before. The list is at most N + 2 short lines (N <= 2000).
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
#include "textio/AtomicFile.h" // kWriteErrorText, FileWriteResult
#include "textio/CoreText.h"

#include <istream>
#include <ostream>
#include <string>

inline constexpr const char* kRecordingHeader = "File for Dvigatron 1.0.0.3";
inline constexpr const char* kNotThisProgramText = DVG_TEXT("files", "Файл не этой программы");
inline constexpr int kSampleRowsInFile = 25;
inline constexpr int kFrameBlockLines = 41;
inline constexpr const char* kSuspectListKeyword = "Suspect frames v1";

// Bounds of the reader, far above any file the program writes: a full recording of 2000 frames is
// about 300 KB, so 16 MB leaves room for comments of thousands of long lines, and a line of 1 MB
// for any paragraph typed into the comment. A larger file is refused before it is read, a longer
// line before it is kept.
inline constexpr size_t kMaxRecordingFileBytes = size_t{16} << 20;
inline constexpr size_t kMaxRecordingLineBytes = size_t{1} << 20;
inline constexpr const char* kNotRegularFileText =
    DVG_TEXT("files", "Это не обычный файл (папка, канал или устройство)");
inline constexpr const char* kFileTooLargeText =
    DVG_TEXT("files", "Файл слишком велик для записи Dvigatron (больше 16 МБ)");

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

// Reads a whole recording from in (opened in binary mode). A line longer than maxLineBytes makes
// the file Damaged, naming that line.
RecordingReadResult ReadRecording(std::istream& in, size_t maxLineBytes = kMaxRecordingLineBytes);
// Opens and reads the file at path without blocking and with bounded memory; CannotRead, with the
// reason in Message, when it cannot be opened or read, is not a regular file (a FIFO, a device,
// a folder) or is larger than kMaxRecordingFileBytes.
RecordingReadResult LoadRecordingFile(const std::string& path);

// Writes r in the current format; false when the stream failed. A line break inside a text is
// never written as one: description and reasons lines are split at it, the single-line texts
// (samples, marks, one-line fields) get a space in its place, so the layout stays readable.
bool WriteRecording(std::ostream& out, const Recording& r);
// Writes the file at path atomically (temporary file, flush, rename); on any failure the old file
// is left as it was and the result holds the system's reason. The shell reports a failure with
// WriteFailureText: kWriteErrorText and the reason on a second line.
FileWriteResult SaveRecordingFile(const std::string& path, const Recording& r,
                                  NewFileAccess access = NewFileAccess::AsUmaskAllows);

// Replaces the recording in the store by r: the Analog bytes of every slot 1..kMaxFrames become 0,
// slots 1..N take r's frames, FrameCount := N, NextFrame := N + 1. The other fields of the slots
// above N stay as they were. False, and nothing changed, unless 1 <= N <= kMaxFrames.
bool ApplyRecording(FrameStore& store, const Recording& r);

// The store's frames 1..FrameCount together with the attachments (samples, marks, comment) of
// attachments, whose own Frames are ignored.
Recording RecordingFromStore(const FrameStore& store, const Recording& attachments);
