#include "MainWindow.h"

#include "CableTestWindow.h"
#include "Dialogs.h"
#include "LargeDisplayWindow.h"
#include "ProgramWindows.h"
#include "SettingsWindow.h"

#include "acquisition/ReadingControl.h"
#include "acquisition/TimingCheck.h"
#include "handover/RxFrame.h"
#include "recording/DisplayLines.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The stretch (percent) that makes every one of the texts fit into width pixels in font: 100
// where they fit already, as with the narrow face the fixed places were measured for; less where
// the platform's stand-in is wider.
int FitStretch(const QFont& font, const QStringList& texts, int width) {
    int widest = 0;
    for (const QString& s : texts)
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(s));
    return widest > width ? std::max(60, 100 * width / widest) : 100;
}

// A condensed face is not always there to match a stretch, so the advances are narrowed as well:
// letter spacing in percent works with any scalable face.
void Narrow(QFont& font, int percent) {
    font.setStretch(percent);
    font.setLetterSpacing(QFont::PercentageSpacing, percent);
}

QFont Fitted(QFont font, const QStringList& texts, int width) {
    const int stretch = FitStretch(font, texts, width);
    if (stretch < 100)
        Narrow(font, stretch);
    return font;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, QRect place, const QFont& font,
                       const QString& hint) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(place);
    b->setFont(Fitted(font, {caption}, place.width() - 8));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::TabFocus);
    // The platform style pads buttons for larger captions; these are sized for their text.
    b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    return b;
}

QLabel* NewLabel(QWidget* parent, const QString& caption, int left, int top) {
    auto* l = new QLabel(caption, parent);
    l->setFont(WindowFont(11, true));
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments) {
    sleepFor = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    setWindowTitle(QStringLiteral("Dvigatron"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(WindowFont(11));
    BuildControls();
    BuildMenu();
    SetClientWidth(ClientWidthFor(false, false));

    intakeTimer = NewTimer(this, 30, true);
    startupOpenTimer = NewTimer(this, 200, true);
    timingResultTimer = NewTimer(this, 100, true);
    replayTimer = NewTimer(this, 1000, false);
    graphFollowTimer = NewTimer(this, 10, true);
    connect(intakeTimer, &QTimer::timeout, this, &MainWindow::TakeHandedOverFrame);
    connect(startupOpenTimer, &QTimer::timeout, this, &MainWindow::OpenStartupRecording);
    connect(timingResultTimer, &QTimer::timeout, this, &MainWindow::ShowTimingResult);
    connect(replayTimer, &QTimer::timeout, this, &MainWindow::ReplayStep);
    connect(graphFollowTimer, &QTimer::timeout, this, &MainWindow::FollowLiveGraph);

    ListPortsAtStart();
}

MainWindow::~MainWindow() {
    // The base destructor hides the window, which takes the focus from the port box: its
    // focus-out must not try the typed name on a window that is half gone.
    portBox->disconnect(this);
    portBox->lineEdit()->disconnect(this);
    // The receiver's callbacks reach this window: it must have ended before the window goes.
    Idle = true;
    runner_.reset();
    timing_.reset(); // ends by itself within about a second
}

void MainWindow::BuildControls() {
    // The client area stands in a scroll area that scrolls only where the screen is too short for
    // the window (FitToScreen); otherwise it is exactly the client area, without a frame.
    clientScroll_ = new QScrollArea(this);
    clientScroll_->setFrameShape(QFrame::NoFrame);
    clientScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clientScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clientScroll_->setFocusPolicy(Qt::NoFocus); // the frame keys stay the frames'
    client_ = new QWidget;
    clientScroll_->setWidget(client_);
    setCentralWidget(clientScroll_);
    // The window starts with the focus on itself, not in the port box, so that the frame keys
    // work from the first moment; a click into the port box takes them there for typing.
    client_->setFocusPolicy(Qt::ClickFocus);
    client_->setFocus();
    QWidget* c = client_;
    const QFont bold13 = WindowFont(13, true);

    portBox = new QComboBox(c);
    portBox->setEditable(true);
    portBox->setInsertPolicy(QComboBox::NoInsert);
    portBox->setGeometry(0, 0, 97, 24);
    portBox->setFont(bold13);
    portBox->setToolTip(QStringLiteral("Com port"));
    // A pick from the list opens the port at once; so does picking the entry that is already
    // chosen (no text change), so that a new DTR setting takes effect. A typed name is tried when
    // the typing is finished (Enter, or the focus leaves the box, e.g. for "Читать"): trying
    // every prefix of "/dev/ttyUSB0" or "SIM" would pop an error box per keystroke.
    connect(portBox, &QComboBox::currentIndexChanged, this, [this] { PortTextChosen(); });
    connect(portBox, &QComboBox::activated, this, [this] { PortTextChosen(); });
    connect(portBox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (portBox->currentText() != lastPortText_)
            PortTextChosen();
    });

    readButton =
        NewButton(c, tr("Читать"), {102, 0, 59, 24}, bold13, tr("Начать/остановить чтение данных с порта"));
    readButton->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; color: green; }"));
    connect(readButton, &QPushButton::clicked, this, &MainWindow::ToggleReading);

    replayButton =
        NewButton(c, QStringLiteral(">"), {168, 0, 25, 24}, bold13, tr("Проиграть с этого места/остановить"));
    connect(replayButton, &QPushButton::clicked, this, &MainWindow::ToggleReplay);

    deleteFrameButton =
        NewButton(c, tr("Удал.кадр"), {200, 0, 57, 25}, WindowFont(11), tr("Удалить текуший кадр"));
    connect(deleteFrameButton, &QPushButton::clicked, this, &MainWindow::DeleteCurrentFrame);

    labelColumn = NewColumn(0, tr("Параметры"), true, Qt::AlignLeft);
    valueColumn = NewColumn(160, tr("Значения"), true);
    sampleColumns[0] = NewColumn(256, tr("Данные"), false);
    sampleColumns[1] = NewColumn(354, tr("Данные"), false);
    sampleColumns[2] = NewColumn(452, tr("Данные"), false);
    rawColumn = NewColumn(258, tr("Данные"), false);
    labelColumn->resize(161, 479);
    for (QTextEdit* m : {sampleColumns[0], sampleColumns[1], sampleColumns[2], rawColumn})
        m->hide();

    rawCaptionTop = NewLabel(c, tr("Байты"), 288, 0);
    rawCaptionBottom = NewLabel(c, tr("протокола"), 280, 12);
    rawCaptionTop->hide();
    rawCaptionBottom->hide();

    const QString sampleHint = tr("Левая-записать/правая-очистить");
    sampleButtons[0] = NewButton(c, QStringLiteral("№1"), {269, 0, 75, 23}, WindowFont(11, true), sampleHint);
    sampleButtons[1] = NewButton(c, QStringLiteral("№2"), {367, 0, 75, 23}, WindowFont(11, true), sampleHint);
    sampleButtons[2] = NewButton(c, QStringLiteral("№3"), {465, 0, 75, 23}, WindowFont(11, true), sampleHint);
    for (QPushButton* b : {sampleButtons[0], sampleButtons[1], sampleButtons[2]}) {
        b->installEventFilter(this);
        b->hide();
    }

    infoField = new QLineEdit(tr("Информационное поле"), c);
    infoField->setReadOnly(true);
    infoField->setGeometry(0, 504, 259, 24);
    infoField->setFont(bold13);
    infoField->setToolTip(tr("Отображается некоторая справочная информация"));
    connect(infoField, &QLineEdit::textChanged, this, [this] { MirrorInfoField(); });

    positionBar = new QScrollBar(Qt::Horizontal, c);
    positionBar->setGeometry(0, 530, 259, 17);
    positionBar->setRange(1, 1);
    positionBar->setSingleStep(1);
    positionBar->setPageStep(10);
    positionBar->setToolTip(tr("Позиция относительно всей записи"));
    connect(positionBar, &QScrollBar::valueChanged, this, [this] { MoveToPosition(); });

    for (int k = 0; k < 10; ++k) {
        auto* b = NewButton(c, QStringLiteral("0"), {0, k < 5 ? 550 : 570, 51, 19}, WindowFont(11),
                            tr("Очистить - правая кнопка мыши"));
        b->setObjectName(QStringLiteral("markButtons%1").arg(k + 1));
        b->installEventFilter(this);
        markButtons[static_cast<size_t>(k)] = b;
    }
}

QFont MainWindow::ColumnFont() {
    // The widest texts of the label column and of a value column decide; in another language than
    // Russian the labels of that language too (the language is in TheSettings before the window is
    // made).
    static const QFont font = [] {
        const QFont f = WindowFont(13);
        QStringList labels{QStringLiteral("3.А  Клапан ХХ(% от 255):"),
                           QStringLiteral("5.А  MAP-T в мм.рт.ст.:"),
                           QStringLiteral("12.1  Дроссельная засл.:"), QStringLiteral("Прибл.расход л/100:")};
        if (TheSettings.Language != InterfaceLanguage::Russian)
            for (const std::string& label : FrameLines(Frame{}, 1, 1, TheSettings).Labels)
                labels << QString::fromStdString(label);
        const int stretch =
            std::min(FitStretch(f, labels, 161 - 12),
                     FitStretch(f, {QStringLiteral("101010101010"), QStringLiteral("10,130 мс.")}, 99 - 12));
        QFont fitted = f;
        if (stretch < 100)
            Narrow(fitted, stretch);
        return fitted;
    }();
    return font;
}

QTextEdit* MainWindow::NewColumn(int left, const QString& hint, bool readOnly, Qt::Alignment alignment) {
    auto* m = new QTextEdit(client_);
    m->setAcceptRichText(false);
    m->setReadOnly(readOnly);
    m->setGeometry(left, 26, 99, 479);
    m->setFont(ColumnFont());
    m->setToolTip(hint);
    m->setFrameShape(QFrame::Box);
    m->setFrameShadow(QFrame::Plain);
    // The columns are sized for their 28 lines, which line up row by row: no scroll bars, and a
    // line never wraps onto the next row.
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setLineWrapMode(QTextEdit::NoWrap);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::NoWrap);
    m->document()->setDefaultTextOption(option);
    m->document()->setDocumentMargin(1);
    return m;
}

void MainWindow::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setFont(WindowFont(11));
    // Four menus side by side in the narrowest layout: tight item padding keeps all four in one
    // row of the 259-pixel client area.
    bar->setStyleSheet(QStringLiteral("QMenuBar::item { padding: 2px 3px; }"));
    auto item = [this](QMenu* menu, const QString& caption, void (MainWindow::*handler)()) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    // The handlers flip their check marks themselves (load calls one of them too), so the
    // flip Qt makes on a checkable item's trigger is taken back first.
    auto checkItem = [this](QMenu* menu, const QString& caption, void (MainWindow::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a, handler] {
            a->setChecked(!a->isChecked());
            (this->*handler)();
        });
        return a;
    };

    fileMenu = bar->addMenu(tr("Файл"));
    loadAction = item(fileMenu, tr("Загрузить"), &MainWindow::OnLoad);
    saveAction = item(fileMenu, tr("Сохранить"), &MainWindow::OnSave);
    exportValuesAction = item(fileMenu, tr("Экспорт значений…"), &MainWindow::ExportValues);
    commentAction = item(fileMenu, tr("Коментарий к данным"), &MainWindow::OnComment);
    fileSeparator = fileMenu->addAction(QStringLiteral("--------------------------"));
    fileSeparator->setEnabled(false);
    exitAction = item(fileMenu, tr("Выход"), &MainWindow::OnExit);

    settingsMenu = bar->addMenu(tr("Настройки"));
    settingsAction = item(settingsMenu, tr("Окно настроек"), &MainWindow::OnSettings);
    timingCheckAction = item(settingsMenu, tr("Проверить производительность"), &MainWindow::OnTimingCheck);
    cableTestAction = item(settingsMenu, tr("Проверить кабель на инверсию"), &MainWindow::OnCableTest);
    rawBytesAction = checkItem(settingsMenu, tr("Байты с протокола"), &MainWindow::OnRawBytes);
    // Each language by its own name, whatever the language in force.
    languageMenu = settingsMenu->addMenu(tr("Язык интерфейса"));
    russianAction = languageMenu->addAction(QStringLiteral("Русский"));
    englishAction = languageMenu->addAction(QStringLiteral("English"));
    unitsMenu = settingsMenu->addMenu(tr("Единицы измерения"));
    metricAction = unitsMenu->addAction(tr("Метрические"));
    imperialAction = unitsMenu->addAction(tr("Имперские (США)"));
    auto* languages = new QActionGroup(languageMenu);
    auto* systems = new QActionGroup(unitsMenu);
    for (QAction* a : {russianAction, englishAction})
        languages->addAction(a)->setCheckable(true);
    for (QAction* a : {metricAction, imperialAction})
        systems->addAction(a)->setCheckable(true);
    connect(russianAction, &QAction::triggered, this, [this] { ChooseLanguage(InterfaceLanguage::Russian); });
    connect(englishAction, &QAction::triggered, this, [this] { ChooseLanguage(InterfaceLanguage::English); });
    connect(metricAction, &QAction::triggered, this, [this] { ChooseUnits(UnitSystem::Metric); });
    connect(imperialAction, &QAction::triggered, this, [this] { ChooseUnits(UnitSystem::Imperial); });
    // The check marks show the choices in force whenever the menu opens.
    connect(settingsMenu, &QMenu::aboutToShow, this, [this] {
        const InterfaceLanguage next =
            TheSettingsWindow ? TheSettingsWindow->NextStartLanguage() : TheSettings.Language;
        russianAction->setChecked(next == InterfaceLanguage::Russian);
        englishAction->setChecked(next == InterfaceLanguage::English);
        metricAction->setChecked(TheSettings.Units == UnitSystem::Metric);
        imperialAction->setChecked(TheSettings.Units == UnitSystem::Imperial);
    });

    extrasMenu = bar->addMenu(tr("Дополнител."));
    largeDisplayAction = item(extrasMenu, tr("Большой шрифт"), &MainWindow::OnLargeDisplay);
    graphsAction = item(extrasMenu, tr("Графики"), &MainWindow::OnGraphs);
    samplesAction = checkItem(extrasMenu, tr("Три отсчёта"), &MainWindow::OnSamples);

    helpMenu = bar->addMenu(tr("Справка"));
    aboutAction = item(helpMenu, tr("О программе"), &MainWindow::OnAbout);
    helpAction = item(helpMenu, tr("Работа с программой"), &MainWindow::OnHelp);

    // The stand-in face may be wider than "MS Sans Serif": narrow it until the four menus fit
    // the narrowest window, so that none of them moves into an overflow button.
    for (int stretch = 95; bar->sizeHint().width() > ClientWidthFor(false, false) && stretch >= 70;
         stretch -= 5) {
        QFont narrower = bar->font();
        narrower.setStretch(stretch);
        bar->setFont(narrower);
    }

    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    extrasMenu->setObjectName(QStringLiteral("extrasMenu"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    const std::pair<QAction*, const char*> names[] = {{loadAction, "loadAction"},
                                                      {saveAction, "saveAction"},
                                                      {exportValuesAction, "exportValuesAction"},
                                                      {commentAction, "commentAction"},
                                                      {fileSeparator, "fileSeparator"},
                                                      {exitAction, "exitAction"},
                                                      {settingsAction, "settingsAction"},
                                                      {timingCheckAction, "timingCheckAction"},
                                                      {cableTestAction, "cableTestAction"},
                                                      {rawBytesAction, "rawBytesAction"},
                                                      {russianAction, "russianAction"},
                                                      {englishAction, "englishAction"},
                                                      {metricAction, "metricAction"},
                                                      {imperialAction, "imperialAction"},
                                                      {largeDisplayAction, "largeDisplayAction"},
                                                      {graphsAction, "graphsAction"},
                                                      {samplesAction, "samplesAction"},
                                                      {aboutAction, "aboutAction"},
                                                      {helpAction, "helpAction"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
}

int MainWindow::ClientWidthFor(bool raw, bool samples) {
    const int outer = samples ? (raw ? 656 : 556) : (raw ? 363 : 265);
    return outer - kFrameWidth;
}

void MainWindow::SetClientWidth(int width) {
    client_->setFixedSize(width, kClientHeight);
    FitToScreen();
}

int MainWindow::AvailableHeight() const {
    if (availableHeight)
        return availableHeight();
    const QScreen* s = screen();
    return s ? s->availableGeometry().height() : 0;
}

void MainWindow::FitToScreen() {
    const int menuHeight = menuBar()->sizeHint().height();
    // The title bar and border are known once the window system has framed the window; before
    // that, a usual title bar.
    constexpr int kUsualDecoration = 32;
    const int decoration = isVisible() ? frameGeometry().height() - height() : kUsualDecoration;
    const int available = AvailableHeight();
    const int room = available - decoration - menuHeight;
    // Many car screens have 600 lines: the window takes the height there is and its client area
    // scrolls, widened by the scroll bar so that no column is cut at the side.
    constexpr int kLeastRoom = 100;
    const bool scrolls = available > 0 && room < kClientHeight;
    const int height = scrolls ? std::max(room, kLeastRoom) : kClientHeight;
    clientScroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int scrollBar =
        scrolls ? clientScroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, clientScroll_) : 0;
    const QSize size(client_->width() + scrollBar, height + menuHeight);
    if (this->size() != size || minimumSize() != size || maximumSize() != size)
        setFixedSize(size);
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The frame the window system gives the window is known a moment after it is shown.
    QTimer::singleShot(0, this, [this] { FitToScreen(); });
}

void MainWindow::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    FitToScreen(); // framed now, or on another screen
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && FrameKeyPress(watched, static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::Hide && watched == TheLargeDisplayWindow) {
        StandInHidden(static_cast<QWidget*>(watched));
        return QMainWindow::eventFilter(watched, e);
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
        if (const auto sample = std::ranges::find(sampleButtons, watched); sample != sampleButtons.end())
            SampleButtonPressed(static_cast<size_t>(sample - sampleButtons.begin()), button);
        else
            for (int k = 0; k < 10; ++k)
                if (watched == markButtons[static_cast<size_t>(k)])
                    MarkButtonPressed(k + 1, button);
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::WatchStandIns() {
    // A key goes to the focused control first: the filter sits on every control of the two
    // windows, so that a read-only column or a button cannot swallow a frame key. On the large
    // display it also sees the window's hide.
    for (QWidget* window : std::initializer_list<QWidget*>{this, TheLargeDisplayWindow}) {
        if (!window)
            continue;
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
}

// The large display takes this window's place on screen; when it goes away by whatever way, this
// window comes back, so the user is never left without the program's main window. (The cable
// test, which stands in too, brings this window back itself half a second after its close.)
void MainWindow::StandInHidden(QWidget* standIn) {
    if (closing_ || isVisible() || standIn != TheLargeDisplayWindow)
        return;
    show();
    ShowFrame(positionBar->value());
}

void MainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    LayOutMarks();
}

QString MainWindow::BareName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QStringList ColumnLines(const QTextEdit* column) {
    const QString text = column->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void SetColumnLines(QTextEdit* column, const QStringList& lines) {
    QString text = lines.join(QLatin1Char('\n'));
    // A final empty line needs its own break, or reading the lines back would drop it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += QLatin1Char('\n');
    column->setPlainText(text);
}
