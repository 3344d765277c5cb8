// How long the program takes from its windows' creation to the first frame on screen, and how
// long one frame takes to show. Offscreen, with an empty device folder (no port is probed on a
// real device) and a settings file in a temporary folder.
#include "handover/RxFrame.h"
#include "recording/FrameStore.h"
#include "ui/Forms.h"
#include "ui/Unit1.h"
#include "ui/Unit9.h"

#include <QApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void StartUp(benchmark::State& state) {
    for (auto _ : state) {
        CreateForms({});
        Form1->show();
        FrameReady = true;
        Form1->Timer1Timer();
        QApplication::processEvents();
        state.PauseTiming();
        Form1->Sleep = [](int) {};
        DestroyForms();
        TheFrameStore.NextFrame = 1;
        state.ResumeTiming();
    }
}
BENCHMARK(StartUp)->Unit(benchmark::kMillisecond);

void ShowOneFrame(benchmark::State& state) {
    CreateForms({});
    Form1->show();
    for (int i = 0; i < 50; ++i) {
        FrameReady = true;
        Form1->Timer1Timer();
    }
    int n = 1;
    for (auto _ : state) {
        Form1->MemoDraw(n);
        n = n % 50 + 1;
    }
    DestroyForms();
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
    TForm9::SetSettingsFileOverride(settings.filePath(QStringLiteral("DvigatronByKvazir77.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
