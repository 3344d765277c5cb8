/*
 * Keeps the recording in numbered slots and changes it by intake at the end or by deletion with a
 * shift down. Access through either operator[] is range-checked and throws, while TakeFrame and
 * DeleteFrame check first and report a refusal by their result.
 */
#include "recording/FrameStore.h"

#include <stdexcept>
#include <string>

FrameStore TheFrameStore;

namespace {
void CheckSlot(int n) {
    if (n < 1 || n > kMaxFrames) {
        throw std::out_of_range("frame " + std::to_string(n) + " outside 1.." + std::to_string(kMaxFrames));
    }
}
} // namespace

Frame& FrameStore::operator[](int n) {
    CheckSlot(n);
    return slots_[static_cast<size_t>(n)];
}

const Frame& FrameStore::operator[](int n) const {
    CheckSlot(n);
    return slots_[static_cast<size_t>(n)];
}

int TakeFrame(FrameStore& store, const RxFrame& rx, DateTime now) {
    const int n = store.NextFrame;
    if (n < 1 || n > kMaxFrames) {
        return 0; // reading stops at frame kMaxFrames, so no hand-over can arrive for a later slot
    }
    Frame& f = store[n];
    // Analog counts from 1 and rx.Data from 0, so byte 1 comes from Data[0]; Data[10] and Data[11]
    // are the flag bytes below.
    for (int i = 1; i <= 10; ++i) {
        f.Analog[static_cast<size_t>(i)] = ByteValue(rx.Data[static_cast<size_t>(i - 1)]);
    }
    for (int i = 1; i <= 12; ++i) {
        f.Ident[static_cast<size_t>(i)] = rx.Ident[static_cast<size_t>(i - 1)];
    }
    f.Flags11 = rx.Data[10];
    f.Flags12 = rx.Data[11];
    f.TailBit = rx.TailBit;
    f.FrameTime = now;
    f.Suspect = rx.Suspect();
    store.FrameCount = n;
    store.NextFrame = n + 1;
    return n;
}

bool DeleteFrame(FrameStore& store, int p) {
    if (store.FrameCount <= 1 || p < 1 || p > store.FrameCount) {
        return false;
    }
    // Upwards, so each frame is copied before it is overwritten: deleting 2 of 4 copies 3 to 2,
    // then 4 to 3.
    for (int c = p + 1; c <= store.FrameCount; ++c) {
        store[c - 1] = store[c];
    }
    --store.FrameCount;
    return true;
}
