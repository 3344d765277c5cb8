// The bad-frame rate against the rate of ignition spikes, for one read per bit (ReduceCpuLoad
// off) and the majority of three with confirmed start cells (ReduceCpuLoad on), on the virtual
// clock: the same figures on every machine. Bad = wrong or lost; the table of the README.
//
// Usage: bench_noise_curve [frames per rate, default 10000]
#include "NoiseRun.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 10'000;
    std::printf("| spikes/s | one read: wrong / lost / bad %% | majority of three: wrong / lost / bad %% "
                "| ratio | majority's wrong unmarked |\n|---|---|---|---|---|\n");
    for (double rate : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        const NoiseOutcome one = RunThroughNoise(rate, frames, false);
        const NoiseOutcome three = RunThroughNoise(rate, frames, true);
        std::printf("| %g | %d / %d / %.2f | %d / %d / %.3f | %.0f | %d |\n", rate, one.wrong, one.lost,
                    100 * one.BadRate(), three.wrong, three.lost, 100 * three.BadRate(),
                    three.BadRate() > 0 ? one.BadRate() / three.BadRate() : 0.0, three.wrongUnmarked);
        std::fflush(stdout);
    }
}
