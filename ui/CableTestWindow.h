#pragma once
// CableTestWindow, the cable test "Проверка кабеля на инверсию": while the test runs, a very large digit
// shows whether the port's modem-status inputs read as on ("1") or off ("0"), so that the user,
// applying +5 V to the wire that goes to Vf1, sees whether the cable inverts the signal. The
// digit is the raw sense of the inputs, the one the direct receiver takes as level 1; the
// inverting-adapter setting plays no part.
//
// Timing: the poll runs every 100 ms while the test runs. Each poll reads the modem-status word
// of the port held by the port module, blanks the digit and shows the new one 30 ms later, so
// that every reading shows as a blink; the 30 ms run on a one-shot timer rather than blocking
// the window thread, and a stop shows the pending digit at once. A word that cannot be read
// shows "?" and a line naming the port, never a "0" that would pass for a reading; the line
// goes when the test stops.
//
// Opening (the main window's "Проверить кабель на инверсию") hides the main window. Closing ends
// a running test at once (no poll runs after the close) and brings the main window back 500 ms
// later, from a one-shot timer, showing the current frame of the recording as it is then.
//
// Window thread only.
#include <QString>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;
class QTimer;

class CableTestWindow : public QWidget {
    Q_OBJECT
public:
    explicit CableTestWindow(QWidget* parent = nullptr);

    QLabel* digitLabel;           // the digit, "0" at start
    QPushButton* startStopButton; // "Начать проверку" / "Остановить проверку"
    // The seven instruction lines, top to bottom, as instructionLines[0] ... instructionLines[6].
    std::array<QLabel*, 7> instructionLines{};
    QLabel* reasonLabel; // why there is no digit (the port could not be read), empty otherwise

    QTimer* pollTimer;   // the poll, 100 ms, off at start
    QTimer* blankTimer;  // 30 ms, once: the end of a poll's blank
    QTimer* returnTimer; // 500 ms, once: the main window comes back after a close

    // The test state: true while the test is stopped (from creation on).
    bool Stopped() const { return stopped_; }

    void ToggleTest(); // start or stop the test
    void Poll();       // one poll
    void EndBlank();
    void BringMainWindowBack();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void StopTest();

    bool stopped_ = true;
    QString pendingDigit_; // shown when the blank ends
    QString pendingReason_;
};
