#include "form1.h"

#include "numtext.h"
#include "platform.h"
#include "preview.h"
#include "style.h"
#include "window.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace kalovin {
namespace {

enum class Kind { Picture, Label, Slider, Frame, Option, Command, Combo };

enum Flag : unsigned {
    Framed = 1, // thin sunken border
    RightAligned = 2,
    Selected = 4, // option selected at creation
    NoTabStop = 8,
    OnTop = 16, // lies over the neighbour it overlaps
};

constexpr int Default = -1; // the platform's colour for the kind
constexpr int Transparent = -2; // no background of its own

struct Control {
    const char *name;
    Kind kind;
    const char *in; // container
    int left, top, width, height; // twips, from the container's inner top-left
    const char16_t *caption;
    int text, back; // colour values 0x00BBGGRR, or Default / Transparent
    unsigned flags;
    int tabIndex;
    const char16_t *accessibleName; // where the caption does not say what it is
};

constexpr int grey = 0xC0C0C0;
constexpr int white = 0xFFFFFF;

// The window in its design state.
constexpr Control design[] = {
    { "Picture1", Kind::Picture, "Form1", 120, 120, 6615, 2535, nullptr, Default, 0x000000, Framed, 0, u"プレビュー" },
    { "Label1", Kind::Label, "Picture1", 1680, 840, 2895, 855, u"文字の色", 0xFFFFFF, Transparent, 0, 1, nullptr },
    { "Label2", Kind::Label, "Form1", 120, 2760, 255, 255, u"赤", 0x0000FF, white, Framed | RightAligned, 6, nullptr },
    { "Slider1", Kind::Slider, "Form1", 480, 2760, 5055, 255, nullptr, Default, Default, 0, 31, u"赤" },
    { "Label5", Kind::Label, "Form1", 5640, 2760, 375, 255, u"", Default, white, Framed | RightAligned, 9, u"赤 16進" },
    { "Label6", Kind::Label, "Form1", 6120, 2760, 375, 255, u"", Default, white, Framed | RightAligned, 10,
        u"赤 10進" },
    { "Label3", Kind::Label, "Form1", 120, 3120, 255, 255, u"緑", 0x00C000, white, Framed | RightAligned, 7, nullptr },
    { "Slider2", Kind::Slider, "Form1", 480, 3120, 5055, 255, nullptr, Default, Default, 0, 32, u"緑" },
    { "Label7", Kind::Label, "Form1", 5640, 3120, 375, 255, u"", Default, white, Framed | RightAligned, 11,
        u"緑 16進" },
    { "Label8", Kind::Label, "Form1", 6120, 3120, 375, 255, u"", Default, white, Framed | RightAligned, 12,
        u"緑 10進" },
    { "Label4", Kind::Label, "Form1", 120, 3480, 255, 255, u"青", 0xFF0000, white, Framed | RightAligned, 8, nullptr },
    { "Slider3", Kind::Slider, "Form1", 480, 3480, 5055, 255, nullptr, Default, Default, 0, 33, u"青" },
    { "Label9", Kind::Label, "Form1", 5640, 3480, 375, 255, u"", Default, white, Framed | RightAligned, 13,
        u"青 16進" },
    { "Label10", Kind::Label, "Form1", 6120, 3480, 375, 255, u"", Default, white, Framed | RightAligned, 14,
        u"青 10進" },
    { "Frame2", Kind::Frame, "Form1", 120, 3840, 1695, 735, u"色の選択", Default, grey, 0, 15, nullptr },
    { "Option1", Kind::Option, "Frame2", 120, 360, 735, 255, u"背景", Default, grey, Selected, 16, nullptr },
    { "Option2", Kind::Option, "Frame2", 840, 360, 735, 255, u"文字", Default, grey, OnTop, 17, nullptr },
    { "Frame1", Kind::Frame, "Form1", 1920, 3840, 2775, 735, u"クリップボードにコピー", Default, grey, 0, 2, nullptr },
    { "Option3", Kind::Option, "Frame1", 120, 360, 975, 255, u"ＲＧＢ", Default, grey, Selected, 3, nullptr },
    { "Option4", Kind::Option, "Frame1", 960, 360, 855, 255, u"２５６色", Default, grey, OnTop, 4, nullptr },
    { "Command1", Kind::Command, "Frame1", 1920, 240, 615, 375, u"実行", Default, grey, 0, 5, nullptr },
    { "Command3", Kind::Command, "Form1", 4800, 4080, 975, 375, u"数値入力", Default, grey, OnTop, 19, nullptr },
    { "Command2", Kind::Command, "Form1", 5760, 4080, 975, 375, u"終了", Default, grey, 0, 18, nullptr },
    { "Frame3", Kind::Frame, "Form1", 120, 4680, 6135, 1095, u"数値入力", Default, grey, 0, 20, nullptr },
    { "Option5", Kind::Option, "Frame3", 240, 360, 1215, 255, u"ＲＧＢ入力", Default, grey, NoTabStop, 21, nullptr },
    { "Option6", Kind::Option, "Frame3", 240, 720, 1215, 255, u"２５６色入力", Default, grey, NoTabStop, 22, nullptr },
    { "Label11", Kind::Label, "Frame3", 1800, 240, 255, 255, u"赤", 0x0000FF, white, Framed | RightAligned, 28,
        nullptr },
    { "Label12", Kind::Label, "Frame3", 2640, 240, 255, 255, u"緑", 0x00C000, white, Framed | RightAligned, 29,
        nullptr },
    { "Label13", Kind::Label, "Frame3", 3480, 240, 255, 255, u"青", 0xFF0000, white, Framed | RightAligned, 30,
        nullptr },
    { "Combo1", Kind::Combo, "Frame3", 1800, 600, 735, 300, u"--", Default, Default, NoTabStop, 23, u"赤" },
    { "Combo2", Kind::Combo, "Frame3", 2640, 600, 735, 300, u"--", Default, Default, NoTabStop, 24, u"緑" },
    { "Combo3", Kind::Combo, "Frame3", 3480, 600, 735, 300, u"--", Default, Default, NoTabStop, 25, u"青" },
    { "Command4", Kind::Command, "Frame3", 4440, 600, 735, 375, u"Done", Default, Default, NoTabStop, 26, nullptr },
    { "Command5", Kind::Command, "Frame3", 5280, 600, 735, 375, u"Cansel", Default, Default, NoTabStop, 27, nullptr },
};
static_assert(std::size(design) == 34);

enum class Event { Change, Click };

struct Wiring {
    const char *control;
    Event event;
    void (Form1::*handler)();
};

// Click is QAbstractButton::clicked. It comes for every selection the user
// makes (mouse, Space, arrow keys within a group) and for a click on the
// option that is already selected, but never for a selection set from code.
// Change is QAbstractSlider::valueChanged: every real change of position,
// whatever made it.
constexpr Wiring wiring[] = {
    { "Slider1", Event::Change, &Form1::Slider1_Change },
    { "Slider2", Event::Change, &Form1::Slider2_Change },
    { "Slider3", Event::Change, &Form1::Slider3_Change },
    { "Option1", Event::Click, &Form1::Option1_Click },
    { "Option2", Event::Click, &Form1::Option2_Click },
    { "Option3", Event::Click, &Form1::Option3_Click },
    { "Option4", Event::Click, &Form1::Option4_Click },
    { "Command1", Event::Click, &Form1::Command1_Click },
    { "Command3", Event::Click, &Form1::Command3_Click },
    { "Option5", Event::Click, &Form1::Option5_Click },
    { "Option6", Event::Click, &Form1::Option6_Click },
    { "Command4", Event::Click, &Form1::Command4_Click },
    { "Command5", Event::Click, &Form1::Command5_Click },
    { "Command2", Event::Click, &Form1::Command2_Click },
};

constexpr const char *readoutNameProperty = "kalovinReadoutName";

QColor qcolor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

QString qstr(const std::u16string &s) { return QString::fromStdU16String(s); }

std::u16string_view view(const QString &s)
{
    return { reinterpret_cast<const char16_t *>(s.utf16()), static_cast<std::size_t>(s.size()) };
}

void setColour(QWidget *w, QPalette::ColorRole role, int value)
{
    QPalette p = w->palette();
    p.setColor(role, qcolor(value));
    w->setPalette(p);
}

QWidget *makeControl(const Control &c, QWidget *parent)
{
    const QString caption = c.caption ? QString::fromUtf16(c.caption) : QString();
    switch (c.kind) {
    case Kind::Picture: {
        auto *w = new PictureArea(parent);
        // A picture area's default border: the 2-pixel sunken edge.
        w->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        return w;
    }
    case Kind::Label: {
        auto *w = c.back == Transparent ? new SampleLabel(caption, parent) : new QLabel(caption, parent);
        w->setAlignment((c.flags & RightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (c.flags & Framed) {
            w->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            w->setLineWidth(1);
            // Fusion draws the lower edge in Light: keep it white on the grey window.
            QPalette p = w->palette();
            p.setColor(QPalette::Light, Qt::white);
            p.setColor(QPalette::Dark, QColor(128, 128, 128));
            w->setPalette(p);
        }
        return w;
    }
    case Kind::Slider: {
        auto *w = new QSlider(Qt::Horizontal, parent);
        w->setRange(0, 255);
        w->setSingleStep(1);
        w->setPageStep(8);
        w->setTickPosition(QSlider::TicksBelow);
        w->setTickInterval(16);
        w->setValue(0);
        return w;
    }
    case Kind::Frame: return new QGroupBox(caption, parent);
    case Kind::Option: {
        auto *w = new QRadioButton(caption, parent);
        w->setChecked(c.flags & Selected);
        return w;
    }
    case Kind::Command: {
        auto *w = new QPushButton(caption, parent);
        w->setAutoDefault(false); // no button is the window's default
        return w;
    }
    case Kind::Combo: {
        auto *w = new QComboBox(parent);
        w->setEditable(true);
        w->setInsertPolicy(QComboBox::NoInsert); // Enter never adds the typed text
        // Inline completion would change what the user typed into a list entry.
        w->setCompleter(nullptr);
        w->setEditText(caption);
        return w;
    }
    }
    return nullptr;
}

// What a screen reader is told. The window is a frame named by its title,
// and it reports only the children that lie in its client area: with the
// panel folded away, the panel and its controls are out of view, and Qt
// itself would report them as showing.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Window)
    {
    }

    int childCount() const override { return int(inView().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = inView();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(inView().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> inView() const
    {
        QList<QWidget *> children;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !w->isHidden() && widget()->rect().intersects(w->geometry()))
                children.append(w);
        }
        return children;
    }
};

// A value list is named after its channel. (Qt on Linux names a combo box
// after its text, "--", and leaves the channel to the label beside it.) Its
// children are the list and the text field, as in Qt's own.
class ValueListAccessible final : public QAccessibleWidget {
public:
    explicit ValueListAccessible(QComboBox *w)
        : QAccessibleWidget(w, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 2; }
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        if (index == 1)
            return QAccessible::queryAccessibleInterface(combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        if (child->object() == combo()->lineEdit())
            return 1;
        return -1;
    }
    QStringList actionNames() const override { return { showMenuAction(), pressAction() }; }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction()) {
            if (combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
        }
    }

private:
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w)
        return nullptr;
    if (dynamic_cast<Form1 *>(w))
        return new WindowAccessible(w);
    auto *combo = qobject_cast<QComboBox *>(w);
    if (combo && dynamic_cast<Form1 *>(combo->window()))
        return new ValueListAccessible(combo);
    return nullptr;
}

} // namespace

#ifdef Q_OS_WIN
// The fixed dialog frame, which Windows draws without a sizing border; the
// system menu keeps the icon in the title bar.
constexpr Qt::WindowFlags platformFrame = Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint;
#else
constexpr Qt::WindowFlags platformFrame = {};
#endif

Form1::Form1(ui::Platform &platform, QWidget *parent)
    : QWidget(
        parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | platformFrame)
    , platform_(platform)
{
    static const bool accessibleInstalled = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(accessibleInstalled);
    build();
    wire();
    Form_Load();
}

Form1::~Form1() = default;

void Form1::build()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf16(u"ＫＡＬＯＶＩＮVer,4.0"));
    {
        // Every colour the window paints is its own, as on a light classic
        // desktop: a dark theme's white text would vanish on the white
        // readouts and the grey window. The message boxes keep the desktop's.
        QPalette p = ui::classicPalette();
        p.setColor(QPalette::Window, qcolor(grey));
        // Fusion's disabled text is a light grey that vanishes on this
        // window's 0xC0C0C0: the captions of the controls the panel disables
        // stay readable in the darker grey of disabled text on such windows.
        for (auto role : { QPalette::WindowText, QPalette::ButtonText, QPalette::Text })
            p.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
        setPalette(p);
    }
    // The program's face (see setupApplication), held by the window itself
    // so that a desktop theme that sets the application's font later (qt6ct
    // does, once the event loop runs) leaves the window as designed.
    setFont(ui::japaneseUiFont());
    setAutoFillBackground(true);
    setGeometry(px(screenLeft), px(screenTop), px(clientWidth), px(outerClosed - frameAllowance));
    setFixedSize(size());

    controls_.insert(QStringLiteral("Form1"), this);
    for (std::size_t row = 0; row < std::size(design); ++row) {
        const Control &c = design[row];
        QWidget *container = controls_.value(QLatin1String(c.in));
        QWidget *w = makeControl(c, container);
        w->setObjectName(QLatin1String(c.name));

        // Children of a picture area are placed inside its border.
        const auto *frame = qobject_cast<QFrame *>(container);
        const int inset = (frame && !qobject_cast<QLabel *>(container)) ? frame->frameWidth() : 0;
        w->setGeometry(px(c.left) + inset, px(c.top) + inset, px(c.width), px(c.height));

        if (c.text >= 0)
            setColour(w, QPalette::WindowText, c.text);
        if (c.back >= 0) {
            setColour(w, c.kind == Kind::Command ? QPalette::Button : QPalette::Window, c.back);
            // A button's own background role is Button, also for an option
            // button: its filled background is drawn in that role.
            if (c.kind == Kind::Option)
                setColour(w, QPalette::Button, c.back);
            w->setAutoFillBackground(c.kind != Kind::Command);
        }
        // The panel's controls are not in the window's Tab order; while the
        // panel is open Tab goes round them alone (see tabStops()). A click
        // leaves the focus where it was, as before, except on a value list,
        // which takes it to be typed into.
        if (c.flags & NoTabStop)
            w->setFocusPolicy(c.kind == Kind::Combo ? Qt::StrongFocus : Qt::TabFocus);
        // Enter presses a focused push button; the wheel turns only a focused list.
        if (c.kind == Kind::Command || c.kind == Kind::Combo)
            w->installEventFilter(this);
        if (c.accessibleName) {
            w->setAccessibleName(QString::fromUtf16(c.accessibleName));
            if (c.kind == Kind::Label)
                w->setProperty(readoutNameProperty, w->accessibleName());
            // On Linux Qt gives a combo box its text as the name; the text
            // field, where a screen reader lands, carries the name instead,
            // and so does the drop-down list, where it lands when that opens.
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                combo->lineEdit()->setAccessibleName(w->accessibleName());
                combo->view()->setAccessibleName(w->accessibleName());
            }
        }

        controls_.insert(w->objectName(), w);
        byRow_[row] = w;
        tabIndex_[row] = c.tabIndex;
    }
    for (std::size_t row = 0; row < std::size(design); ++row) {
        if (design[row].flags & OnTop)
            byRow_[row]->raise();
    }
    // Each channel caption labels its slider and its value list, a relation
    // that screen readers follow. No caption has an access key, so this adds none.
    for (const auto &[caption, buddy] : { std::pair { "Label2", "Slider1" }, { "Label3", "Slider2" },
             { "Label4", "Slider3" }, { "Label11", "Combo1" }, { "Label12", "Combo2" }, { "Label13", "Combo3" } })
        static_cast<QLabel *>(control(caption))->setBuddy(control(buddy));
    // The picture area has no handlers and never takes the focus.
    control("Picture1")->setFocusPolicy(Qt::NoFocus);
}

void Form1::wire()
{
    for (const Wiring &w : wiring) {
        QWidget *source = control(w.control);
        const auto handler = w.handler;
        if (w.event == Event::Change)
            connect(
                static_cast<QSlider *>(source), &QSlider::valueChanged, this, [this, handler] { (this->*handler)(); });
        else
            connect(static_cast<QAbstractButton *>(source), &QAbstractButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    }
}

QWidget *Form1::control(const char *name) const { return controls_.value(QLatin1String(name)); }
QSlider *Form1::slider(int k) const
{
    return static_cast<QSlider *>(control(k == 1 ? "Slider1" : k == 2 ? "Slider2" : "Slider3"));
}
QLabel *Form1::hexReadout(int k) const
{
    return static_cast<QLabel *>(control(k == 1 ? "Label5" : k == 2 ? "Label7" : "Label9"));
}
QLabel *Form1::decReadout(int k) const
{
    return static_cast<QLabel *>(control(k == 1 ? "Label6" : k == 2 ? "Label8" : "Label10"));
}
QComboBox *Form1::combo(int k) const
{
    return static_cast<QComboBox *>(control(k == 1 ? "Combo1" : k == 2 ? "Combo2" : "Combo3"));
}

QRadioButton *Form1::option(int n) const
{
    static constexpr const char *names[] = { "Option1", "Option2", "Option3", "Option4", "Option5", "Option6" };
    return static_cast<QRadioButton *>(control(names[n - 1]));
}

std::int16_t &Form1::background(int k) { return k == 1 ? hb1 : k == 2 ? hb2 : hb3; }
std::int16_t &Form1::text(int k) { return k == 1 ? hf1 : k == 2 ? hf2 : hf3; }

void Form1::bcolor() { setColour(control("Picture1"), QPalette::Window, colorvalue(hb1, hb2, hb3)); }

void Form1::fontcolor() { setColour(control("Label1"), QPalette::WindowText, colorvalue(hf1, hf2, hf3)); }

void Form1::setOuterHeight(int twips)
{
    setFixedSize(px(clientWidth), px(twips - frameAllowance));
    // The panel comes into view or leaves it: screen readers are told, as
    // for a control shown or hidden (see WindowAccessible).
    QWidget *panel = control("Frame3");
    const bool inView = rect().intersects(panel->geometry());
    QAccessibleEvent event(panel, inView ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
}

bool Form1::inputModeGuard()
{
    if (nyuryoku != 1)
        return false;
    platform_.beep();
    return true;
}

void Form1::Form_Load()
{
    auto *sample = control("Label1");
    QFont font = sample->font();
    font.setPointSize(32);
    sample->setFont(font);
    hb1 = hb2 = hb3 = 0;
    hf1 = hf2 = hf3 = 255;
    for (int k = 1; k <= 3; ++k) {
        setReadout(hexReadout(k), QStringLiteral("0"));
        setReadout(decReadout(k), QStringLiteral("00"));
    }

    // The first stop of the Tab order has the focus when the window comes up.
    focusNextPrevChild(true);
}

// A screen reader speaks a label's accessible name instead of its text, so
// the name carries the number too: "赤 16進 C8".
void Form1::setReadout(QLabel *readout, const QString &text)
{
    readout->setText(text);
    readout->setAccessibleName(readout->property(readoutNameProperty).toString() + u' ' + text);
}

void Form1::writeReadouts(int k, int value)
{
    setReadout(hexReadout(k), qstr(hextext(value)));
    setReadout(decReadout(k), qstr(dectext(value)));
}

void Form1::sliderChange(int k)
{
    if (inputModeGuard())
        return;
    const int p = slider(k)->value();
    writeReadouts(k, p);
    if (option(1)->isChecked()) {
        background(k) = static_cast<std::int16_t>(p);
        bcolor();
    } else if (option(2)->isChecked()) {
        text(k) = static_cast<std::int16_t>(p);
        fontcolor();
    }
}

void Form1::Slider1_Change() { sliderChange(1); }
void Form1::Slider2_Change() { sliderChange(2); }
void Form1::Slider3_Change() { sliderChange(3); }

// Brings the sliders and the readouts to a colour's stored channels. Positions
// set from code raise no Change, so nothing nests and "Done" rings no bells.
void Form1::showTarget(std::int16_t red, std::int16_t green, std::int16_t blue)
{
    const std::int16_t channel[] = { red, green, blue };
    for (int k = 1; k <= 3; ++k) {
        const QSignalBlocker quiet(slider(k));
        slider(k)->setValue(channel[k - 1]);
    }
    for (int k = 1; k <= 3; ++k)
        writeReadouts(k, channel[k - 1]);
}

void Form1::Option1_Click()
{
    if (inputModeGuard())
        return;
    showTarget(hb1, hb2, hb3);
}

void Form1::Option2_Click()
{
    if (inputModeGuard())
        return;
    showTarget(hf1, hf2, hf3);
}

void Form1::Option3_Click() { inputModeGuard(); }
void Form1::Option4_Click() { inputModeGuard(); }

void Form1::Command1_Click()
{
    if (inputModeGuard())
        return;
    co.clear();
    co1.clear();
    co2.clear();
    const bool hexadecimal = option(3)->isChecked();
    const bool backgroundTarget = option(1)->isChecked();

    const char16_t *prompt = hexadecimal
        ? (backgroundTarget ? u"ＲＧＢ表記で背景色をコピーします" : u"ＲＧＢ表記で文字色をコピーします")
        : (backgroundTarget ? u"２５６表記で背景色をコピーします" : u"２５６色表記で文字色をコピーします");
    if (platform_.msgbox(QString::fromUtf16(prompt), ui::OkCancelQuestion, QString::fromUtf16(u"確認")) != ui::IdOk)
        return;

    const int red = backgroundTarget ? hb1 : hf1;
    const int green = backgroundTarget ? hb2 : hf2;
    const int blue = backgroundTarget ? hb3 : hf3;
    if (hexadecimal) {
        co1 = hexitem(red) + hexitem(green);
        co2 = hexitem(blue);
        co = co1 + co2;
        platform_.setClipboardText(qstr(u"#" + co));
    } else {
        co = deccopy(red, green, blue);
        platform_.setClipboardText(qstr(co));
    }
}

void Form1::Command2_Click()
{
    if (inputModeGuard())
        return;
    if (platform_.msgbox(QString::fromUtf16(u"終了しますか？"), ui::YesNoQuestion, QString::fromUtf16(u"終了確認"))
        == ui::IdYes)
        platform_.endProgram();
}

void Form1::setMainControlsEnabled(bool enabled)
{
    for (const char *name : { "Option1", "Option2", "Command1", "Command2", "Command3" })
        control(name)->setEnabled(enabled);
}

void Form1::Command3_Click()
{
    if (inputModeGuard())
        return;
    setOuterHeight(outerOpen);
    nyuryoku = 1;
    setMainControlsEnabled(false);
    focusFirstPanelStop();
}

void Form1::fill(bool hexadecimal)
{
    // One batch per list instead of 256 appends: each append would signal
    // and relayout. The lists end the same: 256 entries, index i the text of i.
    QStringList entries;
    entries.reserve(256);
    for (int value = 0; value <= 255; ++value)
        entries.append(qstr(hexadecimal ? hexitem(value) : decitem(value)));
    for (int k = 1; k <= 3; ++k) {
        QComboBox *list = combo(k);
        list->clear();
        list->addItems(entries);
        // Appending to an empty list selects its first entry; the text shows "--".
        list->setCurrentIndex(-1);
        list->setEditText(QStringLiteral("--"));
    }
    flag = 1;
}

void Form1::Option5_Click() { fill(true); }
void Form1::Option6_Click() { fill(false); }

void Form1::Command4_Click()
{
    const bool backgroundTarget = option(1)->isChecked();
    const bool hexadecimal = option(5)->isChecked();
    std::int16_t value[3];
    for (int k = 1; k <= 3; ++k) {
        const QString typed = combo(k)->currentText();
        value[k - 1] = limitchannel(hexadecimal ? readhex(view(typed)) : readdec(view(typed)));
        (backgroundTarget ? background(k) : text(k)) = value[k - 1];
    }
    showTarget(value[0], value[1], value[2]);
    if (backgroundTarget)
        bcolor();
    else
        fontcolor();
    setMainControlsEnabled(true);
    setOuterHeight(outerClosed);
    for (int k = 1; k <= 3; ++k)
        combo(k)->setEditText(QStringLiteral("--"));
    nyuryoku = 0;
    // The panel's controls are out of view now: the focus goes back to the
    // button that opened it.
    control("Command3")->setFocus(Qt::OtherFocusReason);
}

void Form1::Command5_Click()
{
    nyuryoku = 0;
    setOuterHeight(outerClosed);
    setMainControlsEnabled(true);
    control("Command3")->setFocus(Qt::OtherFocusReason);
}

void Form1::showEvent(QShowEvent *event)
{
    ui::skipTaskbar(this);
    // Some window managers (openbox) do not focus a new window that is kept
    // out of the task bar; asked for, they do. Qt sends the request once the
    // window is mapped.
    activateWindow();
    QWidget::showEvent(event);
}

void Form1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        ui::keepNormalState(this);
    QWidget::changeEvent(event);
}

QList<Form1::TabStop> Form1::tabStops() const
{
    // The Tab order of the design table. An option group is one stop, on its
    // selected option; disabled controls and those that take no Tab focus
    // are passed over. While the panel is open the order is the panel's own
    // controls alone, which the window's order leaves out: they are the only
    // way out of the panel.
    std::array<int, 34> order {};
    for (int i = 0; i < 34; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [this](int a, int b) { return tabIndex_[a] < tabIndex_[b]; });

    const bool panelOpen = nyuryoku == 1;
    const QWidget *panel = control("Frame3");
    QList<TabStop> stops;
    for (int row : order) {
        QWidget *w = byRow_[row];
        // Qt moves the Tab focus bit among the options of a group to the
        // one focused or selected; the group as a whole is a stop.
        if (!(w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QRadioButton *>(w))
            continue;
        if (panelOpen ? !panel->isAncestorOf(w) : bool(design[row].flags & NoTabStop))
            continue;
        if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            // Members of one group follow each other in the order; the group
            // is one stop spanning their tab indexes, on its selected option
            // or, when none is selected, on its first.
            if (!stops.isEmpty() && qobject_cast<QRadioButton *>(stops.last().widget)
                && stops.last().widget->parentWidget() == radio->parentWidget()) {
                TabStop &group = stops.last();
                group.last = tabIndex_[row];
                if (radio->isChecked())
                    group.widget = radio;
                continue;
            }
        }
        stops.append({ w, tabIndex_[row], tabIndex_[row] });
    }
    stops.removeIf([this](const TabStop &s) { return !s.widget->isEnabled() || !s.widget->isVisibleTo(this); });
    return stops;
}

void Form1::focusFirstPanelStop()
{
    const QList<TabStop> stops = tabStops();
    if (!stops.isEmpty())
        stops.first().widget->setFocus(Qt::TabFocusReason);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (button && enter && modifiers == Qt::NoModifier) {
            // As Space does, once per press: a held key does not repeat it.
            if (!key->isAutoRepeat())
                button->click();
            return true;
        }
    } else if (event->type() == QEvent::Wheel) {
        // A list turned by a wheel passing over it would change a value the
        // user never chose.
        auto *list = qobject_cast<QComboBox *>(watched);
        if (list && !list->hasFocus())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool Form1::focusNextPrevChild(bool next)
{
    using Stop = TabStop;
    const QList<Stop> stops = tabStops();
    if (stops.isEmpty())
        return false;
    // Where the focus is now, as a tab index.
    int here = -1;
    for (QWidget *f = focusWidget(); f && f != this && here < 0; f = f->parentWidget()) {
        const auto it = std::find(byRow_.begin(), byRow_.end(), f);
        if (it != byRow_.end())
            here = tabIndex_[it - byRow_.begin()];
    }
    int from = here, to = here;
    for (const Stop &s : stops) {
        if (here >= s.first && here <= s.last) {
            from = s.first;
            to = s.last;
        }
    }

    const Stop *target = nullptr;
    if (here < 0) {
        target = next ? &stops.first() : &stops.last();
    } else if (next) {
        auto it = std::find_if(stops.begin(), stops.end(), [to](const Stop &s) { return s.first > to; });
        target = it != stops.end() ? &*it : &stops.first();
    } else {
        auto it = std::find_if(stops.rbegin(), stops.rend(), [from](const Stop &s) { return s.last < from; });
        target = it != stops.rend() ? &*it : &stops.last();
    }
    target->widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace kalovin
