// libFuzzer target: the recording-file reader on arbitrary bytes. Besides memory and UB faults
// (AddressSanitizer, UBSan) it checks what a load relies on: an accepted file has 1..2000 frames
// and 25 sample rows per column, applies to the store, and what it holds is written and read back
// to the same frames (their suspect marks included), and written again to the same bytes; a
// refused file names a line; a line bound refuses, never changes.
#include "files/RecordingFile.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

// The line bound of the second pass: small, so that the fuzzer meets it all the time.
constexpr size_t kTightLineBytes = 64;

// A tighter line bound may only refuse more: a file whose lines all fit reads the same, and
// "not this program" does not depend on the bound.
void CheckTightBound(const std::string& bytes, const RecordingReadResult& res) {
    std::istringstream in(bytes, std::ios::binary);
    const RecordingReadResult tight = ReadRecording(in, kTightLineBytes);
    Require((tight.Status == RecordingReadStatus::NotThisProgram) ==
            (res.Status == RecordingReadStatus::NotThisProgram));
    if (tight.Status == RecordingReadStatus::Ok)
        Require(res.Status == RecordingReadStatus::Ok && tight.Value.Frames == res.Value.Frames &&
                tight.Value.Description == res.Value.Description);
    if (tight.Status == RecordingReadStatus::Damaged)
        Require(tight.ErrorLine >= 2 &&
                (res.Status != RecordingReadStatus::Damaged || tight.ErrorLine <= res.ErrorLine));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::istringstream in(bytes, std::ios::binary);
    RecordingReadResult res = ReadRecording(in);
    CheckTightBound(bytes, res);
    switch (res.Status) {
    case RecordingReadStatus::Ok: {
        const Recording& r = res.Value;
        Require(!r.Frames.empty() && r.Frames.size() <= static_cast<size_t>(kMaxFrames));
        for (const auto& column : r.Samples)
            Require(column.size() == static_cast<size_t>(kSampleRowsInFile));
        Require(res.HeaderVersion >= 1 && res.HeaderVersion <= 3);

        static FrameStore store;
        Require(ApplyRecording(store, r));
        Require(store.FrameCount == static_cast<int>(r.Frames.size()));
        Require(store.NextFrame == store.FrameCount + 1);
        for (int n = 1; n <= store.FrameCount; ++n)
            Require(store[n].Suspect == r.Frames[static_cast<size_t>(n - 1)].Suspect);

        std::ostringstream out(std::ios::binary);
        Require(WriteRecording(out, r));
        std::istringstream back(out.str(), std::ios::binary);
        RecordingReadResult again = ReadRecording(back);
        Require(again.Status == RecordingReadStatus::Ok);
        Require(again.HeaderVersion == 3);
        Require(again.Value.Frames == r.Frames);
        // The texts are written as the file's single lines in its code page (a CR inside a mark
        // becomes a space, a byte the code page lacks a "?"), so they may change once; from then
        // on, what is written reads back to the very same bytes.
        std::ostringstream rewritten(std::ios::binary);
        Require(WriteRecording(rewritten, again.Value));
        Require(rewritten.str() == out.str());
        break;
    }
    case RecordingReadStatus::Damaged:
        Require(res.ErrorLine >= 2 && !res.Message.empty() && res.Value.Frames.empty());
        break;
    case RecordingReadStatus::NotThisProgram:
        Require(res.HeaderVersion == 0);
        break;
    case RecordingReadStatus::CannotRead:
        std::abort(); // a string stream never fails to read
    }
    return 0;
}
