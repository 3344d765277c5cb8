#pragma once
// The emulated ECU behind the port name "SIM" (any letter case): a program-registered virtual
// port (serial/VirtualPort.h) whose DSR line carries the frames of a scripted run (EcuScript.h),
// or with "SIM:FILE.dvg" the frames of a recording, looped for ever. "SIM:+NOISE" and
// "SIM:+NOISE:FILE.dvg" disturb the line: every fifth frame (the first, the sixth, ...) carries a
// burst of noise inside byte 6 (LineWaveform.h NoiseEvery), which the receiver must count as a
// suspect frame. A late sample is forced through the receiver's clock instead (DisturbedClock.h).
//
// Options after "SIM:", each with a "+", in any order and combination, before the file part if
// any ("SIM:+SPARKS+EDGES:FILE.dvg"; letter case ignored):
//   +NOISE     the noise bursts above;
//   +SPARKS    ignition spikes, two per revolution at each frame's engine speed;
//   +USB1      the status a USB adapter's driver answers from the state its interrupt endpoint
//              reported last, refreshed every 1 ms (PL2303, CH340 with low latency); +USB16 every
//              16 ms (the same without); +USBn every n ms;
//   +RTT100    a status read that blocks 100 µs, a USB round trip (FTDI, CP210x); +RTT1000 1 ms;
//              +RTTn n µs;
//   +EDGES     the port wakes a waiter on a change of DSR (TIOCMIWAIT, EV_DSR): the wait returns
//              30 µs after the change (a UART's interrupt) with the status and the changes counted
//              (serial::WaitForLineChange; the receiver then takes the edge-wait path); +EDGESn n µs
//              after it. With +USBn the wait sees the line only at the refreshes (a USB adapter).
// The models are those of acquisition/AdapterModel.h, on virtual and on real time alike. A name
// whose "+" part is not such a list is a file name ("SIM:+NOISY" opens the file "+NOISY").
//
// No thread of its own: GetModem asks ModemStatus, which computes the line level at the moment
// of the call from the monotonic clock through the waveform generator (and the adapter model);
// a wait for a line change computes when the line changes next and sleeps until then.
//
// Virtual time (a test facility): with DVIGATRON_SIM_TIME=virtual in the environment when the
// port opens (or UseVirtualTime(true) in a test program), the line runs on a virtual time of its
// own (acquisition/VirtualTime.h, serial/VirtualPort.h) that only the receiver reading it moves on: frames
// come as fast as the consumer takes them, none is lost, and every one is exactly what was sent whatever the
// machine's load. DVIGATRON_SIM_FRAMES=N (or LetFramesThrough) then lets exactly N frames through
// and holds the line still after them, at no processor cost, until reading stops. The line is at level 0
// for 100 ms after the open (as a cable whose ECU has just been switched on), then the first
// frame's gap begins; that one gap is 300 ms longer than the others, so that a receiver started
// a little late after the open (a loaded machine) still sees more than 13 bit times of it and
// takes the first frame. The probe of COM1..COM50 never lists the port and serlink never offers it.
//
// Threads: Open and Close on the window thread (through OpenCOM/CloseCOM); ModemStatus from the
// receiver and timing threads at any time, lock-free; WaitForLineChange from the receiver thread
// (one waiter); CanWaitForLineChange from any thread. Sessions of earlier opens are kept until
// the emulator is destroyed, since a status read may still be using one just after Close.
#include "acquisition/AdapterModel.h"
#include "acquisition/LineWaveform.h"
#include "recording/Frame.h"
#include "serial/VirtualPort.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class EcuEmulator : public serial::VirtualDevice {
public:
    EcuEmulator();
    ~EcuEmulator() override;

    // "SIM": the scripted run. "SIM:FILE.dvg": the frames of that recording (false when it cannot
    // be read or holds no frame; OpenCOM then fails and the window shows the name). Either with
    // "SIM:+NOISE" in place of "SIM": the same with noise bursts; "SIM:+SPARKS": with ignition
    // spikes, two per revolution at each frame's engine speed (LineWaveform's SparksPerSecondOfFrame);
    // the adapter options above likewise.
    bool Open(std::string_view name) override;
    void Close() override;
    bool ModemStatus(uint32_t& status) override;
    // With +EDGES: the wait for a change of the line (AdapterModel); otherwise the port cannot.
    bool CanWaitForLineChange() override;
    serial::LineChange WaitForLineChange(uint32_t timeoutMs) override;
    serial::VirtualTime* Time() override; // the open session's, when it runs on virtual time

    // The frames the open session sends, in order (tests); empty when closed.
    std::vector<RxFrame> Frames() const;
    // The open session's line and where its time axis begins on EcuClockNs (benchmarks: how late
    // an edge was seen); nullptr when closed.
    const LineWaveform* Wave() const;
    int64_t SessionStartNs() const;
    // The open session's adapter model (its options, the waits so far); nullptr when closed.
    const AdapterModel* Adapter() const;

    // What a port name asks of the line: std::nullopt for a name that is not the emulator's.
    struct LineOptions {
        bool noise = false, sparks = false;
        AdapterOptions adapter;
        size_t prefixLength = 0; // "SIM" and its options; a file part follows after a colon
    };
    static std::optional<LineOptions> ParseName(std::string_view name);

    // How the next opens run: true virtual time, false real time, std::nullopt as
    // DVIGATRON_SIM_TIME says at each open ("virtual"; anything else is real time).
    void UseVirtualTime(std::optional<bool> on) { useVirtual_ = on; }
    // Whether the open session runs on virtual time.
    bool OnVirtualTime() const;
    // The open session on virtual time: its line runs up to the end of its n-th frame since the
    // open (0: none) and then holds still while reading runs; kAllFrames lifts the hold. At the
    // open it is DVIGATRON_SIM_FRAMES when set to a count, else kAllFrames.
    static constexpr int64_t kAllFrames = -1;
    void LetFramesThrough(int64_t n);

    // The file part of a "SIM:" or "SIM:+NOISE:" name (any options), empty for plain "SIM".
    static std::string FileOf(std::string_view name);

    // A noisy line disturbs frames 0, 5, 10, ... of its loop.
    static constexpr int kNoiseEvery = 5;

    // Delay between the open and the first gap, and how much longer the first gap is.
    static constexpr int64_t kStartDelayNs = 100'000'000;
    static constexpr int64_t kFirstGapExtraNs = 300'000'000;

private:
    struct Session {
        std::shared_ptr<const LineWaveform> wave;
        int64_t startNs; // where the waveform's time begins: its first gap's last 15 bit times
        bool onVirtualTime = false;
        serial::VirtualTime time; // the line's time when onVirtualTime
        std::unique_ptr<AdapterModel> adapter;
    };
    // The scripted run's line: plain, with noise, with sparks, with both.
    std::shared_ptr<const LineWaveform> scripts_[4];
    std::optional<bool> useVirtual_;
    std::vector<std::unique_ptr<Session>> sessions_;
    std::atomic<Session*> current_{nullptr};
};

// The program-wide emulator, registered as the virtual port "SIM" (window thread, at start-up).
EcuEmulator& RegisterEcuEmulator();

// Monotonic time in nanoseconds, as the emulator's line sees it.
int64_t EcuClockNs();

// A recorded frame as the line sends it again: bytes 1..10 from Analog, 11 and 12 from the flag
// bits, the identifier and the tail bit.
RxFrame RxFrameOf(const Frame& f);
