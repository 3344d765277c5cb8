#pragma once
// MainWindow, the main window "Dvigatron": the port list and the start/stop of reading, the frame
// intake, the parameter columns of the current frame with the raw-bytes and three-sample views,
// navigation, replay and marks, the menu that reaches every other window, the save and load of
// recordings, and the program's exit sequence (its close is the program's end).
//
// Window thread only, except NotifyFrameReady, which the receiver thread calls after it raised
// FrameReady: it only queues the start of the 30 ms intake timer onto the window thread.
//
// Layout in client pixels: the view-mode widths 265/363/556/656 are the outer widths of a
// Windows frame three pixels wide on each side, so the client area is six pixels narrower and
// every control keeps its place relative to the client area.
#include "files/RecoveryCopy.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTextEdit;
class QTimer;
class ReceiverRunner;
class TimingCheckRunner;
struct Recording;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program name; the first one, when present, is a
    // recording opened 200 ms after start.
    explicit MainWindow(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Top row.
    QComboBox* ComboBox1; // port list, editable
    QPushButton* Button1; // "Читать" / "Стоп"
    QPushButton* Button6; // replay ">" / "#"
    QPushButton* Button5; // "Удал.кадр"
    // Display columns.
    QTextEdit* Memo1; // labels
    QTextEdit* Memo2; // values
    QTextEdit* Memo3; // samples 1 ... 3
    QTextEdit* Memo4;
    QTextEdit* Memo5;
    QTextEdit* Memo6;     // raw bytes
    QLabel* Label1;       // "Байты"
    QLabel* Label2;       // "протокола"
    QPushButton* Button2; // "№1" ... "№3"
    QPushButton* Button3;
    QPushButton* Button4;
    QLineEdit* Edit1; // information field
    QScrollBar* ScrollBar1;
    std::array<QPushButton*, 10> BitBtn{}; // marks BitBtn1 ... BitBtn10 as [0] ... [9]

    // Menu.
    QMenu* N1;    // "Файл"
    QAction* N2;  // "Загрузить"
    QAction* N3;  // "Сохранить"
    QAction* N28; // "Коментарий к данным"
    QAction* N29; // separator line, always disabled
    QAction* N4;  // "Выход"
    QMenu* N19;   // "Настройки"
    QAction* N34; // "Окно настроек"
    QAction* N25; // "Проверить производительность"
    QAction* N32; // "Проверить кабель на инверсию"
    QAction* N12; // "Байты с протокола", check item
    QMenu* N5;    // "Дополнител."
    QAction* N31; // "Большой шрифт"
    QAction* N8;  // "Графики"
    QAction* N13; // "Три отсчёта", check item
    QMenu* N6;    // "Справка"
    QAction* N26; // "О программе"
    QAction* N9;  // "Работа с программой"

    QTimer* Timer1; // frame intake, 30 ms, once per FrameReady
    QTimer* Timer2; // command-line open, 200 ms, once
    QTimer* Timer3; // timing-check result, 100 ms, once
    QTimer* Timer4; // replay, 1000 ms
    QTimer* Timer5; // graph follow-live, 10 ms, once

    // Any thread: FrameReady has been raised; the intake timer starts on the window thread.
    void NotifyFrameReady();

    // Reading control.
    void TxRxrmCreate();
    void ComboBox1Change();
    void PortTextChosen(); // a pick or a finished typed name: ComboBox1Change once
    void TryTypedPort();   // ComboBox1Change for a typed name not tried yet
    void Button1Click();
    void SwitchState(bool idle); // true: idle state, false: reading state

    // Intake and deletion.
    void Timer1Timer();
    void Button5Click();

    // Display.
    void MemoDraw(int n);
    void ApplyModes();
    void FormResize();
    void Edit1Change();
    void Button2MouseDown(Qt::MouseButton button);
    void Button3MouseDown(Qt::MouseButton button);
    void Button4MouseDown(Qt::MouseButton button);

    // Navigation, replay, marks.
    void ScrollBar1Change();
    void Button6Click();
    void Timer4Timer();
    void BitBtnMouseDown(int k, Qt::MouseButton button); // k 1 ... 10

    // Menu items.
    void N2Click();
    void N3Click();
    void N28Click();
    void N4Click();
    void N34Click();
    void N25Click();
    void N32Click();
    void N12Click();
    void N31Click();
    void N8Click();
    void N13Click();
    void N26Click();
    void N9Click();

    // Records.
    void SaveRecording();
    void LoadRecording(const QString& path);
    void Timer2Timer();
    void Timer3Timer();
    void Timer5Timer();
    void ComboADD();

    // Raised while the position bar's change brings the graph window's view and cursor to the
    // current frame: the graph window's own change handlers must not move the position back then.
    bool SyncingGraph = false;

    // The blocking waits of the window thread (the save's wait for a pending frame, the dots of
    // the exit sequence). Tests put a function here that advances a virtual clock instead.
    std::function<void(int ms)> Sleep;

    // The client width at start and of the four view-mode layouts (outer widths minus the frame).
    static constexpr int kFrameWidth = 6;
    static constexpr int kClientHeight = 589;
    static int ClientWidthFor(bool raw, bool samples);

    // Brings this window back whenever the large display, which stands in for it on screen, is
    // hidden, and lets the keyboard step frames in this window and the large display (called
    // once all windows exist).
    void WatchStandIns();

    // Frame keys while idle: Left/Right one frame, PgUp/PgDn ten, Home/End the first and last
    // frame, through the position bar (so its change handler applies every rule of the
    // navigation). While reading they do nothing. A key meant for a text field (the port box, a
    // sample column) is left to it. True when the key was taken.
    bool FrameKeyPress(QObject* watched, QKeyEvent* e);

    // The file name shown in the information field: the part after the last "\" or "/".
    static QString BareName(const QString& path);

    // At start: when a recovery copy of an unsaved reading lies in the user's data folder, one
    // message names it (it opens with "Загрузить").
    void AnnounceRecovery();
    const RecoveryCopy& Recovery() const { return recovery_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void BuildMenu();
    void SetClientWidth(int width);
    void SampleMouseDown(QTextEdit* memo, Qt::MouseButton button);
    QTextEdit* NewMemo(int left, const QString& hint, bool readOnly,
                       Qt::Alignment alignment = Qt::AlignHCenter);
    static QFont MemoFont();
    void ShowSecondary(QWidget* w);
    void SetReplayCaptions(const QString& caption);
    void StandInHidden(QWidget* standIn);
    void AfterLoad(bool loaded); // loaded: false after a refused file
    Recording Attachments() const;
    void StartTimingCheck();
    // The graph window's refresh with its channel choices kept (ComboRefresh), its window-length
    // follow-up after a deletion, and the release of the drawing pictures at exit.
    void RefreshGraph();
    void GraphAfterDeletion();
    void ReleaseBitmaps();
    // The recovery copy of the reading in progress (files/RecoveryCopy.h): after each intake,
    // and with what came since when reading stops.
    void RecoveryFrameTaken();
    void RecoveryReadingStopped();
    static int64_t SteadyMs(); // the copy's checkpoint clock: monotonic milliseconds

    QStringList arguments_;
    QWidget* client_ = nullptr;
    bool closing_ = false;
    bool saving_ = false;
    // The port text handled in this round of the event loop: one user pick emits both an index
    // change and an activation, and must open the port once.
    std::optional<QString> handledPortText_;
    QString lastPortText_; // the text ComboBox1Change last tried
    std::unique_ptr<ReceiverRunner> runner_;
    std::unique_ptr<TimingCheckRunner> timing_;
    QString timingResult_; // written by the queued result call, shown by Timer3
    QString saveName_;     // the save dialog's file name and default extension for next time
    QString saveExt_ = QStringLiteral("dvg");
    RecoveryCopy recovery_;
};

// Lines of a memo as a list: its text split at line breaks, where a final empty line does not
// count (a memo ending in a line break, or an empty one).
QStringList MemoLines(const QTextEdit* memo);
void SetMemoLines(QTextEdit* memo, const QStringList& lines);
