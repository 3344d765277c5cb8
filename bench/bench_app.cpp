// How long the program takes from its windows' creation to the first frame on screen, and how
// long one frame takes to show. Offscreen, with an empty device folder (no port is probed on a
// real device) and a settings file in a temporary folder.
#include "handover/FrameQueue.h"
#include "recording/FrameStore.h"
#include "ui/MainWindow.h"
#include "ui/ProgramWindows.h"
#include "ui/SettingsWindow.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        CreateWindows({});
        TheMainWindow->show();
        TheFrameQueue.Push(RxFrame{}, SteadyNowNs());
        TheMainWindow->TakeHandedOverFrame();
        QApplication::processEvents();
        state.PauseTiming();
        TheMainWindow->sleepFor = [](int) {};
        DestroyWindows();
        TheFrameStore.NextFrame = 1;
        state.ResumeTiming();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

void ShowOneFrame(benchmark::State& state) {
    CreateWindows({});
    TheMainWindow->show();
    for (int i = 0; i < 50; ++i) {
        TheFrameQueue.Push(RxFrame{}, SteadyNowNs());
        TheMainWindow->TakeHandedOverFrame();
    }
    int n = 1;
    for (auto _ : state) {
        TheMainWindow->ShowFrame(n);
        n = n % 50 + 1;
    }
    DestroyWindows();
}
BENCHMARK(ShowOneFrame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir devices;
    setenv("DVIGATRON_DEV_DIR", QFile::encodeName(devices.path()).constData(), 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir settings;
    SettingsWindow::SetSettingsFileOverride(settings.filePath(QStringLiteral("DvigatronByKvazir77.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
