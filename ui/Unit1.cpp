#include "Unit1.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Unit7.h"
#include "Unit8.h"

#include "acquisition/TimingCheck.h"
#include "acquisition/ReadingControl.h"
#include "handover/RxFrame.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The stretch (percent) that makes every sample text fit into width pixels in font: 100 where it
// fits already, as with the narrow face the fixed places were measured for; less where the
// platform's stand-in is wider.
int FitStretch(const QFont& font, const QStringList& samples, int width) {
    int widest = 0;
    for (const QString& s : samples)
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(s));
    return widest > width ? std::max(60, 100 * width / widest) : 100;
}

// A condensed face is not always there to match a stretch, so the advances are narrowed as well:
// letter spacing in percent works with any scalable face.
void Narrow(QFont& font, int percent) {
    font.setStretch(percent);
    font.setLetterSpacing(QFont::PercentageSpacing, percent);
}

QFont Fitted(QFont font, const QStringList& samples, int width) {
    const int stretch = FitStretch(font, samples, width);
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
    l->setFont(FormFont(11, true));
    l->move(left, top);
    l->adjustSize();
    return l;
}

QTimer* NewTimer(QObject* parent, int ms, bool once) {
    auto* t = new QTimer(parent);
    t->setInterval(ms);
    t->setSingleShot(once);
    t->setTimerType(Qt::PreciseTimer);
    return t;
}

} // namespace

TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent), arguments_(arguments) {
    Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    setWindowTitle(QStringLiteral("Dvigatron"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(FormFont(11));
    BuildControls();
    BuildMenu();
    SetClientWidth(ClientWidthFor(false, false));

    Timer1 = NewTimer(this, 30, true);
    Timer2 = NewTimer(this, 200, true);
    Timer3 = NewTimer(this, 100, true);
    Timer4 = NewTimer(this, 1000, false);
    Timer5 = NewTimer(this, 10, true);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
    connect(Timer5, &QTimer::timeout, this, &TForm1::Timer5Timer);

    TxRxrmCreate();
}

TForm1::~TForm1() {
    // The base destructor hides the window, which takes the focus from the port box: its
    // focus-out must not try the typed name on a window that is half gone.
    ComboBox1->disconnect(this);
    ComboBox1->lineEdit()->disconnect(this);
    // The receiver's callbacks reach this window: it must have ended before the window goes.
    Idle = true;
    runner_.reset();
    timing_.reset(); // ends by itself within about a second
}

void TForm1::BuildControls() {
    client_ = new QWidget(this);
    setCentralWidget(client_);
    // The window starts with the focus on itself, not in the port box, so that the frame keys
    // work from the first moment; a click into the port box takes them there for typing.
    client_->setFocusPolicy(Qt::ClickFocus);
    client_->setFocus();
    QWidget* c = client_;
    const QFont bold13 = FormFont(13, true);

    ComboBox1 = new QComboBox(c);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(0, 0, 97, 24);
    ComboBox1->setFont(bold13);
    ComboBox1->setToolTip(QStringLiteral("Com port"));
    // A pick from the list opens the port at once; so does picking the entry that is already
    // chosen (no text change), so that a new DTR setting takes effect. A typed name is tried when
    // the typing is finished (Enter, or the focus leaves the box, e.g. for "Читать"): trying
    // every prefix of "/dev/ttyUSB0" or "SIM" would pop an error box per keystroke.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { PortTextChosen(); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { PortTextChosen(); });
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (ComboBox1->currentText() != lastPortText_)
            PortTextChosen();
    });

    Button1 = NewButton(c, QStringLiteral("Читать"), {102, 0, 59, 24}, bold13,
                        QStringLiteral("Начать/остановить чтение данных с порта"));
    Button1->setStyleSheet(QStringLiteral("QPushButton { padding: 0px; color: green; }"));
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Button6 = NewButton(c, QStringLiteral(">"), {168, 0, 25, 24}, bold13,
                        QStringLiteral("Проиграть с этого места/остановить"));
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);

    Button5 = NewButton(c, QStringLiteral("Удал.кадр"), {200, 0, 57, 25}, FormFont(11),
                        QStringLiteral("Удалить текуший кадр"));
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);

    Memo1 = NewMemo(0, QStringLiteral("Параметры"), true, Qt::AlignLeft);
    Memo2 = NewMemo(160, QStringLiteral("Значения"), true);
    Memo3 = NewMemo(256, QStringLiteral("Данные"), false);
    Memo4 = NewMemo(354, QStringLiteral("Данные"), false);
    Memo5 = NewMemo(452, QStringLiteral("Данные"), false);
    Memo6 = NewMemo(258, QStringLiteral("Данные"), false);
    Memo1->resize(161, 479);
    for (QTextEdit* m : {Memo3, Memo4, Memo5, Memo6})
        m->hide();

    Label1 = NewLabel(c, QStringLiteral("Байты"), 288, 0);
    Label2 = NewLabel(c, QStringLiteral("протокола"), 280, 12);
    Label1->hide();
    Label2->hide();

    const QString sampleHint = QStringLiteral("Левая-записать/правая-очистить");
    Button2 = NewButton(c, QStringLiteral("№1"), {269, 0, 75, 23}, FormFont(11, true), sampleHint);
    Button3 = NewButton(c, QStringLiteral("№2"), {367, 0, 75, 23}, FormFont(11, true), sampleHint);
    Button4 = NewButton(c, QStringLiteral("№3"), {465, 0, 75, 23}, FormFont(11, true), sampleHint);
    for (QPushButton* b : {Button2, Button3, Button4}) {
        b->installEventFilter(this);
        b->hide();
    }

    Edit1 = new QLineEdit(QStringLiteral("Информационное поле"), c);
    Edit1->setReadOnly(true);
    Edit1->setGeometry(0, 504, 259, 24);
    Edit1->setFont(bold13);
    Edit1->setToolTip(QStringLiteral("Отображается некоторая справочная информация"));
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });

    ScrollBar1 = new QScrollBar(Qt::Horizontal, c);
    ScrollBar1->setGeometry(0, 530, 259, 17);
    ScrollBar1->setRange(1, 1);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setToolTip(QStringLiteral("Позиция относительно всей записи"));
    connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBar1Change(); });

    for (int k = 0; k < 10; ++k) {
        auto* b = NewButton(c, QStringLiteral("0"), {0, k < 5 ? 550 : 570, 51, 19}, FormFont(11),
                            QStringLiteral("Очистить - правая кнопка мыши"));
        b->setObjectName(QStringLiteral("BitBtn%1").arg(k + 1));
        b->installEventFilter(this);
        BitBtn[static_cast<size_t>(k)] = b;
    }
}

QFont TForm1::MemoFont() {
    // The widest texts of the label column and of a value column decide.
    static const QFont font = [] {
        const QFont f = FormFont(13);
        const int stretch = std::min(
            FitStretch(f,
                       {QStringLiteral("3.А  Клапан ХХ(% от 255):"),
                        QStringLiteral("5.А  MAP-T в мм.рт.ст.:"), QStringLiteral("12.1  Дроссельная засл.:"),
                        QStringLiteral("Прибл.расход л/100:")},
                       161 - 12),
            FitStretch(f, {QStringLiteral("101010101010"), QStringLiteral("10,130 мс.")}, 99 - 12));
        QFont fitted = f;
        if (stretch < 100)
            Narrow(fitted, stretch);
        return fitted;
    }();
    return font;
}

QTextEdit* TForm1::NewMemo(int left, const QString& hint, bool readOnly, Qt::Alignment alignment) {
    auto* m = new QTextEdit(client_);
    m->setAcceptRichText(false);
    m->setReadOnly(readOnly);
    m->setGeometry(left, 26, 99, 479);
    m->setFont(MemoFont());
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

void TForm1::BuildMenu() {
    QMenuBar* bar = menuBar();
    bar->setFont(FormFont(11));
    // Four menus side by side in the narrowest layout: tight item padding keeps all four in one
    // row of the 259-pixel client area.
    bar->setStyleSheet(QStringLiteral("QMenuBar::item { padding: 2px 3px; }"));
    auto item = [this](QMenu* menu, const QString& caption, void (TForm1::*handler)()) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    // The handlers flip their check marks themselves (load calls one of them too), so the
    // flip Qt makes on a checkable item's trigger is taken back first.
    auto checkItem = [this](QMenu* menu, const QString& caption, void (TForm1::*handler)()) {
        QAction* a = menu->addAction(caption);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a, handler] {
            a->setChecked(!a->isChecked());
            (this->*handler)();
        });
        return a;
    };

    N1 = bar->addMenu(QStringLiteral("Файл"));
    N2 = item(N1, QStringLiteral("Загрузить"), &TForm1::N2Click);
    N3 = item(N1, QStringLiteral("Сохранить"), &TForm1::N3Click);
    N28 = item(N1, QStringLiteral("Коментарий к данным"), &TForm1::N28Click);
    N29 = N1->addAction(QStringLiteral("--------------------------"));
    N29->setEnabled(false);
    N4 = item(N1, QStringLiteral("Выход"), &TForm1::N4Click);

    N19 = bar->addMenu(QStringLiteral("Настройки"));
    N34 = item(N19, QStringLiteral("Окно настроек"), &TForm1::N34Click);
    N25 = item(N19, QStringLiteral("Проверить производительность"), &TForm1::N25Click);
    N32 = item(N19, QStringLiteral("Проверить кабель на инверсию"), &TForm1::N32Click);
    N12 = checkItem(N19, QStringLiteral("Байты с протокола"), &TForm1::N12Click);

    N5 = bar->addMenu(QStringLiteral("Дополнител."));
    N31 = item(N5, QStringLiteral("Большой шрифт"), &TForm1::N31Click);
    N8 = item(N5, QStringLiteral("Графики"), &TForm1::N8Click);
    N13 = checkItem(N5, QStringLiteral("Три отсчёта"), &TForm1::N13Click);

    N6 = bar->addMenu(QStringLiteral("Справка"));
    N26 = item(N6, QStringLiteral("О программе"), &TForm1::N26Click);
    N9 = item(N6, QStringLiteral("Работа с программой"), &TForm1::N9Click);

    // The stand-in face may be wider than "MS Sans Serif": narrow it until the four menus fit
    // the narrowest window, so that none of them moves into an overflow button.
    for (int stretch = 95; bar->sizeHint().width() > ClientWidthFor(false, false) && stretch >= 70;
         stretch -= 5) {
        QFont narrower = bar->font();
        narrower.setStretch(stretch);
        bar->setFont(narrower);
    }

    N1->setObjectName(QStringLiteral("N1"));
    N19->setObjectName(QStringLiteral("N19"));
    N5->setObjectName(QStringLiteral("N5"));
    N6->setObjectName(QStringLiteral("N6"));
    const std::pair<QAction*, const char*> names[] = {
        {N2, "N2"},   {N3, "N3"},   {N28, "N28"}, {N29, "N29"}, {N4, "N4"},   {N34, "N34"}, {N25, "N25"},
        {N32, "N32"}, {N12, "N12"}, {N31, "N31"}, {N8, "N8"},   {N13, "N13"}, {N26, "N26"}, {N9, "N9"}};
    for (const auto& [action, name] : names)
        action->setObjectName(QString::fromLatin1(name));
}

int TForm1::ClientWidthFor(bool raw, bool samples) {
    const int outer = samples ? (raw ? 656 : 556) : (raw ? 363 : 265);
    return outer - kFrameWidth;
}

void TForm1::SetClientWidth(int width) {
    client_->setFixedSize(width, kClientHeight);
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(width, kClientHeight + menuHeight);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && FrameKeyPress(watched, static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::Hide && watched == Form7) {
        StandInHidden(static_cast<QWidget*>(watched));
        return QMainWindow::eventFilter(watched, e);
    }
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
        if (watched == Button2)
            Button2MouseDown(button);
        else if (watched == Button3)
            Button3MouseDown(button);
        else if (watched == Button4)
            Button4MouseDown(button);
        else
            for (int k = 0; k < 10; ++k)
                if (watched == BitBtn[static_cast<size_t>(k)])
                    BitBtnMouseDown(k + 1, button);
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::WatchStandIns() {
    // A key goes to the focused control first: the filter sits on every control of the two
    // windows, so that a read-only column or a button cannot swallow a frame key. On the large
    // display it also sees the window's hide.
    for (QWidget* window : std::initializer_list<QWidget*>{this, Form7}) {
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
void TForm1::StandInHidden(QWidget* standIn) {
    if (closing_ || isVisible() || standIn != Form7)
        return;
    show();
    MemoDraw(ScrollBar1->value());
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    FormResize();
}

QString TForm1::BareName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

QStringList MemoLines(const QTextEdit* memo) {
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void SetMemoLines(QTextEdit* memo, const QStringList& lines) {
    QString text = lines.join(QLatin1Char('\n'));
    // A final empty line needs its own break, or reading the lines back would drop it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += QLatin1Char('\n');
    memo->setPlainText(text);
}
