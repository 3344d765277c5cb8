#pragma once
// The software receiver: the body shared by Thread (direct cable) and Thread2 (inverting cable).
//
// The ECU sends a slow asynchronous frame on one wire that the cable brings to the port's DSR
// input: a level-1 gap of more than 13 bit times, a start bit and 12 identifier bits, then 12
// bytes (start bit, 8 data bits least significant first, stop level) and a tail cell. The port's
// UART is not used; the body polls the modem-status word against the high-resolution counter and
// samples every bit by the first counter reading after the middle of its cell. Nothing is
// validated: whatever was sampled is handed over.
//
// The clock and the modem-status read are parameters so that tests run the same body on a
// virtual clock (a 1.3 s frame decodes in microseconds). A Clock provides
//   int64_t Frequency();                counts per second, 0 when there is no counter
//   int64_t Now();                      one counter reading
//   void Yield();                       give up the rest of the time slice, continue at once
//   bool SleepsBeforeDeadlines();       block before known deadlines (Linux real-time policy)
//   void SleepUntil(int64_t t);         block until about counter value t
// and optionally void Deadline(int64_t d), told every timed deadline before its wait (tests).
// A Line provides bool GetModem(uint32_t* word).
//
// Threads: the body runs on the receiver thread. It reads Idle and LowCP afresh at every test,
// writes the hand-over record and FrameReady, and calls the notify and info callbacks on its own
// thread (the window thread must marshal them to itself).
#include "acquisition/RxFrame.h"
#include "acquisition/RxTiming.h"

#include <cstdint>
#include <functional>
#include <string_view>

// What the receiver shares with the window thread.
struct ReceiverLinks {
    RxFrame* buffer = &RxBuffer;
    SharedFlag* frameReady = &FrameReady;
    const SharedFlag* idle = &Idle;
    const SharedFlag* lowCP = nullptr; // the LowCP setting (TheSettings.LowCP); nullptr counts as off
    // Receiver thread, right after FrameReady has been raised: ask the window thread for an intake
    // (start its one-shot 30 ms intake timer through a queued call).
    std::function<void()> notify;
    // Receiver thread: a text for the information field (only kNoCounterText).
    std::function<void(std::string_view)> info;
};

enum class Polarity : bool { Direct, Inverse };

template <class Clock, class Line>
void ReceiveFrames(Polarity polarity, Clock& clock, Line& line, const ReceiverLinks& links) {
    const int64_t k = clock.Frequency();
    if (k <= 0) {
        if (links.info)
            links.info(kNoCounterText);
        return;
    }
    const bool inverse = polarity == Polarity::Inverse;
    const bool naps = clock.SleepsBeforeDeadlines();

    // A failed status read keeps the last word (a vanished USB adapter shows a frozen line). Before
    // the first successful read the word is 0: level 0 for the direct receiver, 1 for the inverse.
    uint32_t word = 0;
    auto level = [&]() -> bool {
        uint32_t w = 0;
        if (line.GetModem(&w))
            word = w;
        // The whole word counts, not just DSR: CTS, ring and carrier detect raise it as well.
        return inverse ? word == 0 : word != 0;
    };
    auto idle = [&] { return links.idle->Load(); };
    auto lowCP = [&] { return links.lowCP != nullptr && links.lowCP->Load(); };

    int64_t now = 0;
    int64_t t0 = 0;
    // A wait for a known deadline T0 + offset(): ends at the first reading strictly later. The
    // offset is recomputed on every pass, in the same extended-precision arithmetic as every
    // other deadline, so each wait ends on exactly the count the receiver's timing rules give.
    auto waitPast = [&](auto offset) {
        if constexpr (requires { clock.Deadline(int64_t{}); })
            clock.Deadline(t0 + offset());
        if (naps) {
            const int64_t wake = NapEnd(k, t0 + offset(), now);
            if (wake > now)
                clock.SleepUntil(wake);
        }
        do {
            if (lowCP())
                clock.Yield();
            now = clock.Now();
        } while (t0 + offset() >= now);
    };

    // Steps 1 and 5, a wait for a level: each pass [yields with LowCP,] reads W, reads the
    // counter, tests Idle. False when Idle ended it.
    auto waitForLevel = [&](bool wanted) {
        for (;;) {
            if (lowCP())
                clock.Yield();
            const bool l = level();
            now = clock.Now();
            if (idle())
                return false;
            if (l == wanted)
                return true;
        }
    };

    RxFrame frame;
    for (;;) {
        if (!waitForLevel(true))
            return;
        // Watch the gap; the timing is coarse here, so every pass yields.
        t0 = clock.Now();
        clock.Yield();
        for (;;) {
            clock.Yield();
            const bool l = level();
            now = clock.Now();
            if (idle())
                return;
            if (!l || now > t0 + CeilOffset(k, 13))
                break;
        }
        if (now <= t0 + CeilOffset(k, 13))
            continue; // 13 bit times or less at level 1: part of a frame, not a gap

        // Identifier start edge: T0 is the reading of the pass that first sees level 0.
        if (!waitForLevel(false))
            return;
        t0 = now;
        for (int i = 1; i <= 12; ++i) {
            waitPast([&] { return CeilOffset(k, i + 0.5L); });
            frame.Ident[i - 1] = level();
        }
        waitPast([&] { return CeilOffset(k, 14); }); // cell 13 is not sampled

        for (int b = 1; b <= 12; ++b) {
            // The only re-synchronisation within a frame: each byte's own start edge. An edge that
            // came before this look-out began is taken as the look-out's first pass.
            for (;;) {
                const bool l = level();
                if (lowCP())
                    clock.Yield();
                now = clock.Now();
                if (idle())
                    return;
                if (!l)
                    break;
            }
            t0 = clock.Now();
            now = t0;
            for (int j = 1; j <= 8; ++j) {
                waitPast([&] { return CeilOffset(k, j + 0.5L); });
                frame.Data[b - 1][j - 1] = level();
            }
            waitPast([&] { return RoundOffset(k, 10); }); // cell 9, the stop cell, is not sampled
            if (idle())
                return;
        }
        // Tail: the middle of cell 11 after the start of byte 12; level 0 there means tail bit 1.
        waitPast([&] { return RoundOffset(k, 11.5L); });
        frame.TailBit = !level();

        // Frames are over 1.2 s apart and the intake takes the previous one within 30 ms, so the
        // buffer is free again; reading FrameReady (which the intake lowers with release after it
        // has read the buffer) makes that ordering visible to the memory model as well.
        (void)links.frameReady->Load(std::memory_order_acquire);
        *links.buffer = frame;
        links.frameReady->Store(true, std::memory_order_release);
        if (links.notify)
            links.notify();
        clock.Yield();
        if (idle())
            return;
    }
}
