// A full recording (2000 frames, 82,000+ lines) must load and save in well under 50 ms, and the
// 28 display lines of a frame must decode in well under 50 us, so that stepping and replay never
// lag. Run: build/bench/bench_files (release build for meaningful figures).
#include "files/RecordingFile.h"
#include "files/TableExport.h"
#include "recording/DisplayLines.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

// Every value comes from the frame number and the index by plain arithmetic, so each call returns
// the same recording and the figures of two runs can be compared.
Recording FullRecording() {
    Recording r;
    for (int n = 1; n <= kMaxFrames; ++n) {
        Frame f;
        // Index 0 stays unused, and the cast keeps the low eight bits: frame 2000 with i = 10
        // gives 14310, stored as 230.
        for (int i = 1; i <= 10; ++i)
            f.Analog[i] = static_cast<uint8_t>(n * 7 + i * 31);
        for (int i = 1; i <= 12; ++i)
            f.Ident[i] = (n + i) % 3 == 0;
        for (int k = 0; k < 8; ++k) {
            f.Flags11[k] = (n + k) % 2 == 0;
            f.Flags12[k] = (n * 3 + k) % 5 == 0;
        }
        f.TailBit = n % 2 == 1;
        // The second of the day is 28800 + n, so frames are one second apart: frame 1 falls at
        // 08:00:01 and frame 2000 at 08:33:20. The LL suffix makes that product 64 bits wide.
        f.FrameTime = 20'000 * kMsPerDay + (8 * 3600 + n) * 1000LL;
        r.Frames.push_back(f);
    }
    for (auto& column : r.Samples)
        for (int row = 0; row < 28; ++row)
            column.push_back("значение " + std::to_string(row));
    r.Marks = {"1", "200", "400", "0", "0", "0", "0", "0", "0", "2000"};
    for (int i = 0; i < 20; ++i)
        r.Description.push_back("Строка описания номер " + std::to_string(i) + ", прогрев; холостой ход");
    r.Reasons = {"Плавают обороты на холостом ходу"};
    r.CarModel = "Корона, 1994";
    r.EngineType = "4S-FE (1.8 литра), рядный, 4 цилиндра.";
    r.Transmission = "АКПП 241Е, передний привод";
    return r;
}

std::string FullFile() {
    std::ostringstream out(std::ios::binary);
    WriteRecording(out, FullRecording());
    return out.str();
}

void BM_WriteRecording2000(benchmark::State& state) {
    // Built before the loop, so only the stream's construction and the writing are timed.
    const Recording r = FullRecording();
    for (auto _ : state) {
        std::ostringstream out(std::ios::binary);
        benchmark::DoNotOptimize(WriteRecording(out, r));
    }
}
BENCHMARK(BM_WriteRecording2000)->Unit(benchmark::kMillisecond);

void BM_ReadRecording2000(benchmark::State& state) {
    const std::string bytes = FullFile();
    for (auto _ : state) {
        // A fresh stream for each pass, because the previous one has been read through; its
        // construction and the copy of the bytes count in the time.
        std::istringstream in(bytes, std::ios::binary);
        RecordingReadResult res = ReadRecording(in);
        if (res.Status != RecordingReadStatus::Ok)
            state.SkipWithError(res.Message.c_str());
        benchmark::DoNotOptimize(res);
    }
    // With 2000 frames this gives 82,113. It is a fixed sum that isn't counted from the bytes, so
    // a change to the lists in FullRecording or to the file format must be carried over here by
    // hand.
    state.counters["lines"] = 2 + 41 * kMaxFrames + 75 + 10 + 2 + 20 + 1 + 3;
}
BENCHMARK(BM_ReadRecording2000)->Unit(benchmark::kMillisecond);

// The whole load as the window does it: file, parse, store.
void BM_LoadAndApplyFile2000(benchmark::State& state) {
    // The process number in the name keeps two runs at the same time from overwriting each other's
    // file.
    const auto path =
        (std::filesystem::temp_directory_path() / ("dvg-bench-load-" + std::to_string(::getpid()) + ".dvg"))
            .string();
    SaveRecordingFile(path, FullRecording());
    static FrameStore store;
    for (auto _ : state) {
        // File reading, parsing and storing are all timed. The store is reused, so every pass
        // after the first applies the recording over the same frames already there.
        RecordingReadResult res = LoadRecordingFile(path);
        if (res.Status != RecordingReadStatus::Ok || !ApplyRecording(store, res.Value))
            state.SkipWithError("load failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAndApplyFile2000)->Unit(benchmark::kMillisecond);

// The whole save: store to recording, atomic write with its flush to disk and rename.
void BM_SaveFile2000(benchmark::State& state) {
    const auto path =
        (std::filesystem::temp_directory_path() / ("dvg-bench-save-" + std::to_string(::getpid()) + ".dvg"))
            .string();
    static FrameStore store;
    ApplyRecording(store, FullRecording());
    Recording attachments = FullRecording();
    // The store already received the frames through ApplyRecording, so this copy keeps only the
    // samples, marks and texts that go with them.
    attachments.Frames.clear();
    for (auto _ : state)
        if (!SaveRecordingFile(path, RecordingFromStore(store, attachments)))
            state.SkipWithError("save failed");
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveFile2000)->Unit(benchmark::kMillisecond);

void BM_WriteTableExport2000(benchmark::State& state) {
    const Recording r = FullRecording();
    for (auto _ : state) {
        std::ostringstream out(std::ios::binary);
        benchmark::DoNotOptimize(WriteTableExport(out, r));
    }
}
BENCHMARK(BM_WriteTableExport2000)->Unit(benchmark::kMillisecond);

// All 28 label and value lines of one frame, as ShowFrame and dvg show build them.
void BM_DecodeFrameLines(benchmark::State& state) {
    const Recording r = FullRecording();
    size_t n = 0;
    for (auto _ : state) {
        // Stepping through the frames spreads the figure over different byte and flag values. The
        // index runs from 0 while the frame number passed on is n + 1, and after index 1999 it
        // returns to 0.
        const Frame& f = r.Frames[n];
        benchmark::DoNotOptimize(FrameLines(f, static_cast<int>(n + 1), kMaxFrames, Settings{}));
        n = (n + 1) % r.Frames.size();
    }
}
BENCHMARK(BM_DecodeFrameLines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
