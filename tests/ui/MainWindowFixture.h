#pragma once
// The main window's test fixture: every window created as the program creates them, on a fake
// serial system layer (ports COM1 and COM3 exist, modem lines recorded), the scripted dialogs, a
// settings file in a temporary folder, a fixed clock of day and no real waiting.
#include "ScriptedDialogs.h"

#include "handover/FrameQueue.h"
#include "numbers/FixedText.h"
#include "recording/FrameStore.h"
#include "recording/LocaleClock.h"
#include "serial/PortModule.h"
#include "serial/PosixCalls.h"
#include "settings/Settings.h"
#include "ui/MainWindow.h"
#include "ui/ProgramWindows.h"
#include "ui/SettingsWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <vector>

// A serial system layer with a few character devices that exist only here. It records the
// opens, closes and modem-line changes; TIOCMGET reports Modem.
class FakeSerialCalls : public serial::PosixCalls {
public:
    std::set<std::string> Devices{"/fake/ttyS0", "/fake/ttyS2"};
    std::set<std::string> HeldElsewhere; // opened by another program
    std::set<std::string> Denied;        // the user may not open them (not in group dialout)

    // "open <path>", "close", "dtr on", "dtr off", "rts on", "rts off", "flush", in order.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void ClearEvents() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }
    int OpenDescriptors() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(open_.size());
    }
    uint32_t Modem = 0; // TIOCM_* bits the line shows

    int Open(const char* path, int) override {
        std::lock_guard lock(mutex_);
        if (!Devices.count(path) || HeldElsewhere.count(path)) {
            errno = ENOENT;
            return -1;
        }
        if (Denied.count(path)) {
            errno = EACCES;
            return -1;
        }
        const int fd = next_++;
        open_[fd] = path;
        events_.push_back(std::string("open ") + path);
        return fd;
    }
    int Close(int fd) override {
        std::lock_guard lock(mutex_);
        if (!open_.count(fd)) {
            errno = EBADF;
            return -1;
        }
        locks_.erase(open_[fd]);
        open_.erase(fd);
        events_.push_back("close");
        return 0;
    }
    int Fstat(int fd, struct stat* st) override {
        std::lock_guard lock(mutex_);
        if (!open_.count(fd))
            return errno = EBADF, -1;
        *st = {};
        st->st_mode = S_IFCHR | 0660;
        return 0;
    }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        std::lock_guard lock(mutex_);
        if (!open_.count(fd))
            return errno = EBADF, -1;
        switch (request) {
        case TIOCEXCL:
            return 0;
        case TIOCMGET:
            *static_cast<int*>(arg) = static_cast<int>(Modem);
            return 0;
        case TIOCMBIS:
        case TIOCMBIC: {
            const int bits = *static_cast<int*>(arg);
            const char* state = request == TIOCMBIS ? " on" : " off";
            if (bits & TIOCM_DTR)
                events_.push_back(std::string("dtr") + state);
            if (bits & TIOCM_RTS)
                events_.push_back(std::string("rts") + state);
            return 0;
        }
        default:
            return errno = ENOTTY, -1;
        }
    }
    int Tcgetattr(int fd, termios* t) override {
        std::lock_guard lock(mutex_);
        if (!open_.count(fd))
            return errno = EBADF, -1;
        *t = {};
        return 0;
    }
    int Tcsetattr(int, int, const termios*) override { return 0; }
    int Tcflush(int, int) override {
        std::lock_guard lock(mutex_);
        events_.push_back("flush");
        return 0;
    }
    int Tcdrain(int) override { return 0; }
    int Flock(int fd, int operation) override {
        std::lock_guard lock(mutex_);
        if (!open_.count(fd))
            return errno = EBADF, -1;
        const std::string& path = open_[fd];
        if (operation & LOCK_UN) {
            locks_.erase(path);
            return 0;
        }
        auto it = locks_.find(path);
        if (it != locks_.end() && it->second != fd)
            return errno = EWOULDBLOCK, -1;
        locks_[path] = fd;
        return 0;
    }
    ssize_t Read(int, void*, size_t) override { return 0; }
    ssize_t Write(int, const void*, size_t count) override { return static_cast<ssize_t>(count); }
    int Poll(pollfd*, nfds_t, int) override { return 0; }
    int64_t NowMs() override { return 0; }
    std::string DeviceFolder() override { return "/fake"; }

private:
    std::mutex mutex_;
    std::map<int, std::string> open_;
    std::map<std::string, int> locks_;
    std::vector<std::string> events_;
    int next_ = 100;
};

// Half a second into the second: the intake stamps a frame with the time it was queued, a few
// milliseconds before the intake ran, and that must not change the second shown.
// A mouse click as the window system delivers it: press, then release, on the widget's middle.
inline void Click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF at = QRectF(w->rect()).center();
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline DateTime FixedNow() {
    return 14 * 3'600'000LL + 3 * 60'000LL + 27'500LL;
} // 14:03:27.5

// A frame handed over by the receiver just now.
inline void HandOver(const RxFrame& rx = RxFrame{}) {
    TheFrameQueue.Push(rx, SteadyNowNs());
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Start({}); }
    void TearDown() override { Finish(); }

    // Starts the program as main does, with the given command line.
    void Start(const QStringList& arguments) {
        ASSERT_TRUE(dir.isValid());
        serial::UseSystemCalls(fake);
        SettingsWindow::SetSettingsFileOverride(SettingsPath());
        TheFrameStore = FrameStore{};
        TheSettings = Settings{};
        TheFrameQueue.Reset();
        Idle = true;
        SetLocalNowSource(&FixedNow);
        SetDecimalSeparator(",");
        CreateWindows(arguments);
        TheMainWindow->sleepFor = [this](int ms) { sleeps.push_back(ms); };
        TheMainWindow->show();
        HandOver();
        TheMainWindow->TakeHandedOverFrame();
        dialogs.Calls.clear();
    }

    void Finish() {
        if (TheMainWindow) {
            DestroyWindows();
        }
        SetLocalNowSource(nullptr);
        SettingsWindow::SetSettingsFileOverride(QString());
        serial::UseSystemCalls(serial::RealPosixCalls());
    }

    QString SettingsPath() const { return dir.filePath(QStringLiteral("DvigatronByKvazir77.ini")); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    // One frame handed over by the receiver and taken in by the intake: byte i holds value
    // base + i, identifier bits alternate 1, 0, ...
    void Receive(int base = 0) {
        RxFrame rx;
        for (size_t b = 0; b < 12; ++b)
            for (size_t j = 0; j < 8; ++j)
                rx.Data[b][j] = (((base + static_cast<int>(b) + 1) >> j) & 1) != 0;
        for (size_t i = 0; i < 12; ++i)
            rx.Ident[i] = i % 2 == 0;
        rx.TailBit = base % 2 != 0;
        HandOver(rx);
        TheMainWindow->TakeHandedOverFrame();
    }

    // A stopped recording of n frames, as after a reading.
    void Record(int n) {
        TheFrameStore.NextFrame = 1;
        for (int i = 0; i < n; ++i)
            Receive(10 * i);
    }

    QStringList ValueLines() const { return ColumnLines(TheMainWindow->valueColumn); }
    QString FrameLine() const {
        const QStringList v = ValueLines();
        return v.size() > 26 ? v[26] : QString();
    }

    QTemporaryDir dir;
    FakeSerialCalls fake;
    ScriptedDialogs dialogs;
    ScriptedDialogsScope scope{dialogs};
    std::vector<int> sleeps;
};
