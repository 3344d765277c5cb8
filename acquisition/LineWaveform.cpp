#include "acquisition/LineWaveform.h"

#include <algorithm>
#include <stdexcept>

RxFrame MakeRxFrame(const std::array<bool, 12>& ident, const std::array<uint8_t, 12>& bytes, bool tail) {
    RxFrame f;
    f.Ident = ident;
    for (size_t b = 0; b < 12; ++b)
        for (size_t j = 0; j < 8; ++j)
            f.Data[b][j] = ((bytes[b] >> j) & 1) != 0;
    f.TailBit = tail;
    return f;
}

namespace {

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

LineWaveform::LineWaveform(std::vector<RxFrame> frames, WaveformOptions options)
    : frames_(std::move(frames)), options_(options) {
    const int64_t tau = options_.BitTimeNs;
    if (tau <= 0 || options_.GapNs <= 0 || options_.IdentStopCells < 1 || options_.StopCells < 1 ||
        options_.NoiseEvery < 0 || options_.NoiseByte < 1 || options_.NoiseByte > 12)
        throw std::invalid_argument("line waveform: bad timing");
    options_.JitterNs = std::clamp<int64_t>(options_.JitterNs, 0, tau / 3);
    frameNs_ = options_.GapNs + (13 + options_.IdentStopCells) * tau + 11 * (9 + options_.StopCells) * tau +
               12 * tau;

    // Cell levels of one cycle as (start, level, noise) runs, then the toggles between them.
    struct Run {
        int64_t at;
        bool level;
        bool noise;
    };
    std::vector<Run> runs;
    auto cell = [&](int64_t at, bool l) { runs.push_back({at, l, false}); };
    int64_t t = 0;
    size_t k = 0;
    for (const RxFrame& f : frames_) {
        const bool noisy = options_.NoiseEvery > 0 && k++ % static_cast<size_t>(options_.NoiseEvery) == 0;
        cell(t, true);
        t += options_.GapNs;
        cell(t, false);
        t += tau;
        for (bool bit : f.Ident) {
            cell(t, bit);
            t += tau;
        }
        cell(t, true);
        t += options_.IdentStopCells * tau;
        for (size_t b = 0; b < 12; ++b) {
            cell(t, false);
            t += tau;
            for (bool bit : f.Data[b]) {
                cell(t, bit);
                t += tau;
            }
            if (noisy && b == static_cast<size_t>(options_.NoiseByte - 1)) {
                // Drops centred on the middles of data bit 8 and of the stop cell and on the
                // quarter bit times between them; the stop level resumes after the last one.
                const int64_t stopMiddle = t + tau / 2;
                for (int q = -4; q <= 0; ++q) {
                    const int64_t c = stopMiddle + q * tau / 4;
                    runs.push_back({c - tau / 16, false, true});
                    runs.push_back({c + tau / 16, true, true});
                }
            } else {
                cell(t, true);
            }
            t += (b == 11 ? 2 : options_.StopCells) * tau;
        }
        cell(t, !f.TailBit);
        t += tau;
    }
    uint64_t rng = options_.Seed;
    bool l = true;
    for (const auto& [at, level, noise] : runs) {
        if (level == l)
            continue;
        l = level;
        int64_t jitter = 0;
        if (options_.JitterNs > 0 && !noise)
            jitter = static_cast<int64_t>(SplitMix(rng) % static_cast<uint64_t>(2 * options_.JitterNs + 1)) -
                     options_.JitterNs;
        edges_.push_back(at + jitter);
    }
}

int64_t LineWaveform::IdentStartNs(size_t k) const {
    return options_.StartNs + static_cast<int64_t>(k) * frameNs_ + options_.GapNs;
}

bool LineWaveform::Level(int64_t tNs) const {
    if (options_.StuckFromNs && tNs >= *options_.StuckFromNs)
        return options_.StuckLevel;
    bool level;
    int64_t rel = tNs - options_.StartNs;
    const int64_t cycle = CycleNs();
    if (rel < 0 || cycle == 0) {
        level = rel >= 0; // level 0 before the start, idle level 1 with no frames at all
    } else if (!options_.Loop && rel >= cycle) {
        level = true;
    } else {
        rel %= cycle;
        const auto toggles = std::upper_bound(edges_.begin(), edges_.end(), rel) - edges_.begin();
        level = toggles % 2 == 0;
    }
    if (InSpark(tNs))
        level = !level;
    return level != options_.Inverted;
}

namespace {

uint64_t Mix(uint64_t x) { // splitmix64
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Time is cut into 1 ms slots; a slot holds at most one spike, with a chance of rate × 1 ms, at a
// place and of a length drawn from the slot's number: no table, any time, the same every run.
constexpr int64_t kSparkSlotNs = 1'000'000;
constexpr int64_t kSparkMinNs = 10'000, kSparkMaxNs = 300'000;

} // namespace

bool LineWaveform::SparkOfSlot(int64_t s, int64_t& start, int64_t& length) const {
    double rate = options_.SparksPerSecond;
    if (!options_.SparksPerSecondOfFrame.empty() && frameNs_ > 0) {
        int64_t rel = s * kSparkSlotNs - options_.StartNs;
        if (options_.Loop && CycleNs() > 0)
            rel = ((rel % CycleNs()) + CycleNs()) % CycleNs();
        const auto k = static_cast<size_t>(
            std::clamp<int64_t>(rel / frameNs_, 0, static_cast<int64_t>(frames_.size()) - 1));
        rate = k < options_.SparksPerSecondOfFrame.size() ? options_.SparksPerSecondOfFrame[k] : 0;
    }
    const uint64_t h = Mix(options_.SparkSeed * 0x100000001B3ull ^ static_cast<uint64_t>(s));
    const double chance = static_cast<double>(h >> 11) * 0x1.0p-53;
    if (chance >= rate * 1e-3)
        return false;
    const uint64_t g = Mix(h);
    start = s * kSparkSlotNs + static_cast<int64_t>(g % static_cast<uint64_t>(kSparkSlotNs));
    length = kSparkMinNs + static_cast<int64_t>((g >> 32) % (kSparkMaxNs - kSparkMinNs + 1));
    return true;
}

namespace {

int64_t SlotOf(int64_t tNs) {
    return tNs >= 0 ? tNs / kSparkSlotNs : (tNs - kSparkSlotNs + 1) / kSparkSlotNs;
}

} // namespace

bool LineWaveform::InSpark(int64_t tNs) const {
    if (options_.SparksPerSecond <= 0 && options_.SparksPerSecondOfFrame.empty())
        return false;
    const int64_t slot = SlotOf(tNs);
    for (int64_t s = slot - 1; s <= slot; ++s) { // a spike may reach over from the slot before
        int64_t start = 0, length = 0;
        if (SparkOfSlot(s, start, length) && tNs >= start && tNs < start + length)
            return true;
    }
    return false;
}

int64_t LineWaveform::NextSparkBoundAfter(int64_t tNs, int64_t untilNs) const {
    if (options_.SparksPerSecond <= 0 && options_.SparksPerSecondOfFrame.empty())
        return kNoChange;
    int64_t best = kNoChange;
    // A slot's spike starts inside the slot, so slots that begin after the best bound found so far
    // cannot hold an earlier one.
    for (int64_t s = SlotOf(tNs) - 1; s <= SlotOf(untilNs) && s * kSparkSlotNs <= best; ++s) {
        int64_t start = 0, length = 0;
        if (!SparkOfSlot(s, start, length))
            continue;
        if (start > tNs)
            best = std::min(best, start);
        else if (start + length > tNs)
            best = std::min(best, start + length);
    }
    return best;
}

int64_t LineWaveform::NextFrameEdgeAfter(int64_t tNs) const {
    const int64_t rel = tNs - options_.StartNs;
    const int64_t cycle = CycleNs();
    if (rel < 0)
        return options_.StartNs; // level 0 before the start, 1 from it on
    if (cycle == 0 || edges_.empty())
        return kNoChange;
    // A cycle that ends at level 0 (a tail bit set) goes back to level 1 at its end.
    const bool endsLow = edges_.size() % 2 == 1;
    if (!options_.Loop && rel >= cycle)
        return kNoChange;
    const int64_t base = rel - rel % cycle;
    const auto it = std::upper_bound(edges_.begin(), edges_.end(), rel % cycle);
    if (it != edges_.end())
        return options_.StartNs + base + *it;
    if (endsLow)
        return options_.StartNs + base + cycle;
    if (!options_.Loop)
        return kNoChange;
    return options_.StartNs + base + cycle + edges_.front();
}

int64_t LineWaveform::NextChangeAfter(int64_t tNs, int64_t untilNs) const {
    int64_t from = tNs;
    while (from < untilNs) {
        if (options_.StuckFromNs && from >= *options_.StuckFromNs)
            return kNoChange;
        int64_t c = std::min(NextFrameEdgeAfter(from), NextSparkBoundAfter(from, untilNs));
        if (options_.StuckFromNs)
            c = std::min(c, *options_.StuckFromNs);
        if (c > untilNs)
            return kNoChange;
        // A spike that begins on a frame edge, or the stuck level equal to the level before, is
        // no change.
        if (Level(c) != Level(c - 1))
            return c;
        from = c;
    }
    return kNoChange;
}

int64_t LineWaveform::LastEdgeAtOrBefore(int64_t tNs) const {
    const int64_t rel = tNs - options_.StartNs;
    const int64_t cycle = CycleNs();
    if (rel < 0 || cycle == 0 || edges_.empty())
        return rel < 0 || cycle == 0 ? tNs : options_.StartNs;
    // A cycle that ends at level 0 (a tail bit set) goes back to level 1 at its end.
    const bool endsLow = edges_.size() % 2 == 1;
    if (!options_.Loop && rel >= cycle)
        return options_.StartNs + (endsLow ? cycle : edges_.back());
    const int64_t base = rel - rel % cycle;
    const auto it = std::upper_bound(edges_.begin(), edges_.end(), rel % cycle);
    if (it != edges_.begin())
        return options_.StartNs + base + *(it - 1);
    if (base == 0)
        return options_.StartNs;
    return options_.StartNs + (endsLow ? base : base - cycle + edges_.back());
}

uint32_t LineWaveform::ModemWord(int64_t tNs) const {
    return Level(tNs) ? 0x20u : 0u;
}
