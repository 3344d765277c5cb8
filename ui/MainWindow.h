#pragma once
// MainWindow, the main window "Dvigatron": the port list and the start/stop of reading, the frame
// intake, the parameter columns of the current frame with the raw-bytes and three-sample views,
// navigation, replay and marks, the menu that reaches every other window, the save and load of
// recordings, and the program's exit sequence (its close is the program's end).
//
// Window thread only, except NotifyFrameReady, which the receiver thread calls after it queued
// a frame: it only queues the start of the 30 ms intake timer onto the window thread.
//
// Layout in client pixels: the view-mode widths 265/363/556/656 are the outer widths of a
// Windows frame three pixels wide on each side, so the client area is six pixels narrower and
// every control keeps its place relative to the client area.
#include "files/RecoveryCopy.h"
#include "settings/Settings.h"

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
class QScrollArea;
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
    QComboBox* portBox;             // port list, editable
    QPushButton* readButton;        // "Читать" / "Стоп"
    QPushButton* replayButton;      // replay ">" / "#"
    QPushButton* deleteFrameButton; // "Удал.кадр"
    // Display columns.
    QTextEdit* labelColumn;                      // labels
    QTextEdit* valueColumn;                      // values
    std::array<QTextEdit*, 3> sampleColumns{};   // samples 1 ... 3
    QTextEdit* rawColumn;                        // raw bytes
    QLabel* rawCaptionTop;                       // "Байты"
    QLabel* rawCaptionBottom;                    // "протокола"
    std::array<QPushButton*, 3> sampleButtons{}; // "№1" ... "№3" over the sample columns
    QLineEdit* infoField;                        // information field
    QScrollBar* positionBar;
    std::array<QPushButton*, 10> markButtons{}; // marks 1 ... 10 as [0] ... [9]

    // Menu.
    QMenu* fileMenu;             // "Файл"
    QAction* loadAction;         // "Загрузить"
    QAction* saveAction;         // "Сохранить"
    QAction* exportValuesAction; // "Экспорт значений…": the decoded values as a CSV table
    QAction* commentAction;      // "Коментарий к данным"
    QAction* fileSeparator;      // separator line, always disabled
    QAction* exitAction;         // "Выход"
    QMenu* settingsMenu;         // "Настройки"
    QAction* settingsAction;     // "Окно настроек"
    QAction* timingCheckAction;  // "Проверить производительность"
    QAction* cableTestAction;    // "Проверить кабель на инверсию"
    QAction* rawBytesAction;     // "Байты с протокола", check item
    QMenu* languageMenu;         // "Язык интерфейса": takes effect at the next start
    QAction* russianAction;      // "Русский", check item
    QAction* englishAction;      // "English", check item
    QMenu* unitsMenu;            // "Единицы измерения": takes effect at once
    QAction* metricAction;       // "Метрические", check item
    QAction* imperialAction;     // "Имперские (США)", check item
    QMenu* extrasMenu;           // "Дополнител."
    QAction* largeDisplayAction; // "Большой шрифт"
    QAction* graphsAction;       // "Графики"
    QAction* samplesAction;      // "Три отсчёта", check item
    QMenu* helpMenu;             // "Справка"
    QAction* aboutAction;        // "О программе"
    QAction* helpAction;         // "Работа с программой"

    QTimer* intakeTimer;       // frame intake, 30 ms: takes every queued frame
    QTimer* startupOpenTimer;  // command-line open, 200 ms, once
    QTimer* timingResultTimer; // timing-check result, 100 ms, once
    QTimer* replayTimer;       // replay, 1000 ms
    QTimer* graphFollowTimer;  // graph follow-live, 10 ms, once

    // Any thread: a frame has been queued; the intake timer starts on the window thread.
    void NotifyFrameReady();

    // Reading control.
    void ListPortsAtStart();
    void OpenChosenPort();
    void PortTextChosen(); // a pick or a finished typed name: OpenChosenPort once
    void TryTypedPort();   // OpenChosenPort for a typed name not tried yet
    void ToggleReading();
    void SwitchState(bool idle); // true: idle state, false: reading state

    // Intake and deletion.
    void TakeHandedOverFrame();
    void DeleteCurrentFrame();

    // Display.
    void ShowFrame(int n);
    void ApplyModes();
    void LayOutMarks();
    void MirrorInfoField();
    // k 0 ... 2: left button takes the current values into sample column k, right clears it.
    void SampleButtonPressed(size_t k, Qt::MouseButton button);

    // Navigation, replay, marks.
    void MoveToPosition();
    void ToggleReplay();
    void ReplayStep();
    void MarkButtonPressed(int k, Qt::MouseButton button); // k 1 ... 10

    // Menu items.
    void OnLoad();
    void OnSave();
    // The frames in memory as decoded values in the units and language in force (files/
    // ValuesExport.h), for other programs or for a spreadsheet as the save dialog's type says;
    // reading goes on meanwhile. A failure says why.
    void ExportValues();
    void OnComment();
    void OnExit();
    void OnSettings();
    void OnTimingCheck();
    void OnCableTest();
    void OnRawBytes();
    void OnLargeDisplay();
    void OnGraphs();
    void OnSamples();
    void OnAbout();
    void OnHelp();
    // The interface choices, kept in the settings file. A language other than the one in force
    // is said to come at the next start; the units show at once in every window.
    void ChooseLanguage(InterfaceLanguage language);
    void ChooseUnits(UnitSystem units);

    // Records.
    void SaveRecording();
    void LoadRecording(const QString& path);
    void OpenStartupRecording();
    void ShowTimingResult();
    void FollowLiveGraph();
    void FillChannelLists();

    // What the other windows ask of this one.
    QString PortName() const; // the port box's text
    int CurrentFrame() const; // the position bar's frame
    // The position bar to frame p; its change handler applies every rule of the navigation.
    void GoToFrame(int p);
    // The large display's position bar moved while it stands in for this window: this window's
    // bar to the same frame, then to the same maximum.
    void FollowStandIn(int p, int maximum);
    // Back on screen after a window that stood in for it closed, showing the current frame of the
    // recording as it is now (its columns kept their text while it was hidden, and frames may have
    // been deleted in the graph window meanwhile).
    void ReturnToScreen();

    // The blocking waits of the window thread (the save's wait for a pending frame, the dots of
    // the exit sequence). Tests put a function here that advances a virtual clock instead.
    std::function<void(int ms)> sleepFor;
    // The monotonic clock of the intake and the recovery copy, in milliseconds, on the time base
    // of HandedFrame::CompletedNs (null: std::chrono::steady_clock). Tests put a virtual one here.
    std::function<int64_t()> steadyClockMs;

    // The client width at start and of the four view-mode layouts (outer widths minus the frame).
    static constexpr int kFrameWidth = 6;
    static constexpr int kClientHeight = 589;
    static int ClientWidthFor(bool raw, bool samples);

    // The height of the screen's area without panels where the window stands (null: the
    // window's screen). Tests put a short screen here.
    std::function<int()> availableHeight;
    // Keeps the window's frame within that height: where the client area with the menu, title
    // bar and border does not fit, the window takes the height there is and the client area
    // scrolls vertically (the window wider by the scroll bar). Run whenever the client width
    // changes, when the window is shown and when it moves.
    void FitToScreen();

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

    // At start: when recovery copies of unsaved readings lie in the user's data folder (this
    // instance's, and those of instances that ended; not those of instances still running), one
    // message names them (they open with "Загрузить").
    void AnnounceRecovery();
    const RecoveryCopy& Recovery() const { return recovery_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BuildControls();
    void BuildMenu();
    void SetClientWidth(int width);
    QTextEdit* NewColumn(int left, const QString& hint, bool readOnly,
                         Qt::Alignment alignment = Qt::AlignHCenter);
    static QFont ColumnFont();
    void ShowSecondary(QWidget* w);
    void SetReplayCaptions(const QString& caption);
    void StandInHidden(QWidget* standIn);
    void AfterLoad(bool loaded); // loaded: false after a refused file
    Recording Attachments() const;
    void StartTimingCheck();
    // The graph window's refresh with its channel choices kept (GraphWindow::RefillChannelLists), its
    // window-length follow-up after a deletion, and the release of the drawing pictures at exit.
    void RefreshGraph();
    void GraphAfterDeletion();
    // The recovery copy of the reading in progress (files/RecoveryCopy.h): after each intake,
    // and with what came since when reading stops.
    void RecoveryFrameTaken();
    void RecoveryReadingStopped();
    static int64_t SteadyMs();   // the copy's checkpoint clock: monotonic milliseconds
    int64_t MonotonicMs() const; // steadyClockMs when a test set it, else SteadyMs
    // A text longer than the information field shows gets the whole of it as the field's tooltip
    // (otherwise the field's hint), and the field shows its beginning.
    void FitInfoField();
    int lostShown_ = 0; // frames the queue had no room for, as the information field last said

    QStringList arguments_;
    int AvailableHeight() const;
    QScrollArea* clientScroll_ = nullptr; // holds client_
    QWidget* client_ = nullptr;
    bool closing_ = false;
    bool saving_ = false;
    // The port text handled in this round of the event loop: one user pick emits both an index
    // change and an activation, and must open the port once.
    std::optional<QString> handledPortText_;
    QString lastPortText_; // the text OpenChosenPort last tried
    std::unique_ptr<ReceiverRunner> runner_;
    std::unique_ptr<TimingCheckRunner> timing_;
    QString timingResult_; // written by the queued result call, shown by timingResultTimer
    QString saveName_;     // the save dialog's file name and default extension for next time
    QString saveExt_ = QStringLiteral("dvg");
    QString valuesName_; // the values export's name and type for next time
    bool valuesForSpreadsheet_ = false;
    RecoveryCopy recovery_ = RecoveryCopy::InUserDataFolder(); // this instance's slot, held while it runs
};

// Lines of a display column as a list: its text split at line breaks, where a final empty line
// does not count (a column ending in a line break, or an empty one).
QStringList ColumnLines(const QTextEdit* column);
void SetColumnLines(QTextEdit* column, const QStringList& lines);
