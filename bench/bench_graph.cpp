// How long the graph window takes to redraw: the goal is a full redraw (six channels, one of them
// the seven-frame average, over 2000 frames) under 5 ms and a cursor move under 0.2 ms. Each
// figure is given as min, median and max over the repetitions. Offscreen, on a synthetic
// recording of 2000 frames whose bytes and bits change from frame to frame.
#include "graph/GraphView.h"
#include "recording/FrameStore.h"
#include "settings/Settings.h"
#include "ui/GraphImage.h"
#include "ui/GraphPlot.h"
#include "ui/GraphWindow.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kItems[6] = {0, 1, 6, 10, 12, 29}; // injection, its average, speed, coolant, throttle, mixture
const QColor kColors[6] = {Qt::red, Qt::darkRed, Qt::blue, Qt::darkGreen, Qt::magenta, Qt::darkCyan};

void FillRecording() {
    for (int i = 1; i <= kMaxFrames; ++i) {
        Frame& f = TheFrameStore[i];
        for (size_t k = 1; k <= 10; ++k)
            f.Analog[k] = static_cast<uint8_t>(128 + 100 * std::sin(i / (15.0 + static_cast<double>(k))));
        f.Flags12[4] = (i / 7) % 2 == 0;
    }
    TheFrameStore.FrameCount = kMaxFrames;
    TheFrameStore.NextFrame = kMaxFrames + 1;
}

std::span<const Frame> Frames() {
    return {&TheFrameStore[1], static_cast<size_t>(TheFrameStore.FrameCount)};
}

void Statistics(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)
        ->Repetitions(15)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics(
            "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// The picture alone, as a headless plot draws it: grid, six curves, cursor, one copy.
void PlotFullRedraw(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    GraphPlot plot;
    QImage shown;
    for (auto _ : state) {
        plot.DrawGrid();
        for (int n = 0; n < 6; ++n)
            benchmark::DoNotOptimize(plot.PlotChannel(Frames(), 1, N, kItems[n], kColors[n], TheSettings));
        plot.DrawCursor(N, N / 2);
        shown = plot.Picture(); // the next drawing step copies the pixels, as the window's does
    }
}
BENCHMARK(PlotFullRedraw)->Arg(2000)->Arg(50)->Apply(Statistics);

void PlotCursorMove(benchmark::State& state) {
    GraphPlot plot;
    QImage shown;
    plot.DrawGrid();
    for (int n = 0; n < 6; ++n)
        plot.PlotChannel(Frames(), 1, 2000, kItems[n], kColors[n], TheSettings);
    int c = 0;
    for (auto _ : state) {
        plot.RestoreUnderCursor();
        plot.DrawCursor(2000, c);
        for (int item : kItems)
            benchmark::DoNotOptimize(ChannelValueText(item, Frames(), 1 + c, TheSettings));
        shown = plot.Picture();
        c = (c + 37) % 2000;
    }
}
BENCHMARK(PlotCursorMove)->Apply(Statistics);

// The whole window: the same steps with its labels, title and the copy to the plot image.
struct Window {
    Window() {
        for (size_t i = 0; i < TheSettings.GraphChannels.size(); ++i)
            TheSettings.GraphChannels[i] = kItems[i];
        window.show(); // opening: the whole recording, the cursor in its middle
    }
    GraphWindow window;
};

void WindowFullRedraw(benchmark::State& state) {
    Window w;
    for (auto _ : state)
        w.window.Redraw(1);
    state.counters["N"] = w.window.windowLength;
}
BENCHMARK(WindowFullRedraw)->Apply(Statistics);

void WindowCursorMove(benchmark::State& state) {
    Window w;
    int c = 0;
    for (auto _ : state) {
        c = (c + 37) % 2000;
        w.window.cursorSlider->setValue(c); // runs the cursor move
    }
}
BENCHMARK(WindowCursorMove)->Apply(Statistics);

void WindowFollowLive(benchmark::State& state) {
    Window w;
    int P = 100;
    for (auto _ : state) {
        w.window.FollowLive(P);
        P = P == kMaxFrames ? 100 : P + 1;
    }
}
BENCHMARK(WindowFollowLive)->Apply(Statistics);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir devices;
    setenv("DVIGATRON_DEV_DIR", QFile::encodeName(devices.path()).constData(), 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FillRecording();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
