#include "design.h"

#include "palette.h"
#include "preview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace kalovin {
namespace {

enum Flag : unsigned {
    Framed = 1, // thin sunken border
    RightAligned = 2,
    Selected = 4, // option selected at creation
    NoTabStop = 8,
    OnTop = 16, // lies over the neighbour it overlaps
};

constexpr int Default = -1; // the platform's colour for the kind
constexpr int Transparent = -2; // no background of its own

// The member of Controls that holds a control; its type is the control's kind.
using Slot
    = std::variant<PictureArea * Controls::*, SampleLabel * Controls::*, QLabel * Controls::*, QSlider * Controls::*,
        QGroupBox * Controls::*, QRadioButton * Controls::*, QPushButton * Controls::*, QComboBox * Controls::*>;

struct Control {
    const char *name;
    Slot slot;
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
    { "Picture1", &Controls::Picture1, "Form1", 120, 120, 6615, 2535, nullptr, Default, 0x000000, Framed, 0,
        u"プレビュー" },
    { "Label1", &Controls::Label1, "Picture1", 1680, 840, 2895, 855, u"文字の色", 0xFFFFFF, Transparent, 0, 1,
        nullptr },
    { "Label2", &Controls::Label2, "Form1", 120, 2760, 255, 255, u"赤", 0x0000FF, white, Framed | RightAligned, 6,
        nullptr },
    { "Slider1", &Controls::Slider1, "Form1", 480, 2760, 5055, 255, nullptr, Default, Default, 0, 31, u"赤" },
    { "Label5", &Controls::Label5, "Form1", 5640, 2760, 375, 255, u"", Default, white, Framed | RightAligned, 9,
        u"赤 16進" },
    { "Label6", &Controls::Label6, "Form1", 6120, 2760, 375, 255, u"", Default, white, Framed | RightAligned, 10,
        u"赤 10進" },
    { "Label3", &Controls::Label3, "Form1", 120, 3120, 255, 255, u"緑", 0x00C000, white, Framed | RightAligned, 7,
        nullptr },
    { "Slider2", &Controls::Slider2, "Form1", 480, 3120, 5055, 255, nullptr, Default, Default, 0, 32, u"緑" },
    { "Label7", &Controls::Label7, "Form1", 5640, 3120, 375, 255, u"", Default, white, Framed | RightAligned, 11,
        u"緑 16進" },
    { "Label8", &Controls::Label8, "Form1", 6120, 3120, 375, 255, u"", Default, white, Framed | RightAligned, 12,
        u"緑 10進" },
    { "Label4", &Controls::Label4, "Form1", 120, 3480, 255, 255, u"青", 0xFF0000, white, Framed | RightAligned, 8,
        nullptr },
    { "Slider3", &Controls::Slider3, "Form1", 480, 3480, 5055, 255, nullptr, Default, Default, 0, 33, u"青" },
    { "Label9", &Controls::Label9, "Form1", 5640, 3480, 375, 255, u"", Default, white, Framed | RightAligned, 13,
        u"青 16進" },
    { "Label10", &Controls::Label10, "Form1", 6120, 3480, 375, 255, u"", Default, white, Framed | RightAligned, 14,
        u"青 10進" },
    { "Frame2", &Controls::Frame2, "Form1", 120, 3840, 1695, 735, u"色の選択", Default, grey, 0, 15, nullptr },
    { "Option1", &Controls::Option1, "Frame2", 120, 360, 735, 255, u"背景", Default, grey, Selected, 16, nullptr },
    { "Option2", &Controls::Option2, "Frame2", 840, 360, 735, 255, u"文字", Default, grey, OnTop, 17, nullptr },
    { "Frame1", &Controls::Frame1, "Form1", 1920, 3840, 2775, 735, u"クリップボードにコピー", Default, grey, 0, 2,
        nullptr },
    { "Option3", &Controls::Option3, "Frame1", 120, 360, 975, 255, u"ＲＧＢ", Default, grey, Selected, 3, nullptr },
    { "Option4", &Controls::Option4, "Frame1", 960, 360, 855, 255, u"２５６色", Default, grey, OnTop, 4, nullptr },
    { "Command1", &Controls::Command1, "Frame1", 1920, 240, 615, 375, u"実行", Default, grey, 0, 5, nullptr },
    { "Command3", &Controls::Command3, "Form1", 4800, 4080, 975, 375, u"数値入力", Default, grey, OnTop, 19, nullptr },
    { "Command2", &Controls::Command2, "Form1", 5760, 4080, 975, 375, u"終了", Default, grey, 0, 18, nullptr },
    { "Frame3", &Controls::Frame3, "Form1", 120, 4680, 6135, 1095, u"数値入力", Default, grey, 0, 20, nullptr },
    { "Option5", &Controls::Option5, "Frame3", 240, 360, 1215, 255, u"ＲＧＢ入力", Default, grey, NoTabStop, 21,
        nullptr },
    { "Option6", &Controls::Option6, "Frame3", 240, 720, 1215, 255, u"２５６色入力", Default, grey, NoTabStop, 22,
        nullptr },
    { "Label11", &Controls::Label11, "Frame3", 1800, 240, 255, 255, u"赤", 0x0000FF, white, Framed | RightAligned, 28,
        nullptr },
    { "Label12", &Controls::Label12, "Frame3", 2640, 240, 255, 255, u"緑", 0x00C000, white, Framed | RightAligned, 29,
        nullptr },
    { "Label13", &Controls::Label13, "Frame3", 3480, 240, 255, 255, u"青", 0xFF0000, white, Framed | RightAligned, 30,
        nullptr },
    { "Combo1", &Controls::Combo1, "Frame3", 1800, 600, 735, 300, u"--", Default, Default, NoTabStop, 23, u"赤" },
    { "Combo2", &Controls::Combo2, "Frame3", 2640, 600, 735, 300, u"--", Default, Default, NoTabStop, 24, u"緑" },
    { "Combo3", &Controls::Combo3, "Frame3", 3480, 600, 735, 300, u"--", Default, Default, NoTabStop, 25, u"青" },
    { "Command4", &Controls::Command4, "Frame3", 4440, 600, 735, 375, u"Done", Default, Default, NoTabStop, 26,
        nullptr },
    // "Cansel" is the design's spelling, kept on purpose. A screen reader would
    // say it as it is spelt; the name is the word it stands for.
    { "Command5", &Controls::Command5, "Frame3", 5280, 600, 735, 375, u"Cansel", Default, Default, NoTabStop, 27,
        u"Cancel" },
};
static_assert(std::size(design) == controlCount);

constexpr bool same(const char *a, const char *b)
{
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// The row of the control named `name`; -1 for the window itself.
constexpr int rowOf(const char *name)
{
    for (int row = 0; row < controlCount; ++row) {
        if (same(design[row].name, name))
            return row;
    }
    return -1;
}

// Every member of Controls is filled once: each row has a slot of its own,
// and Controls has no member beyond the 34 slots.
constexpr bool eachSlotOnce()
{
    for (int a = 0; a < controlCount; ++a) {
        for (int b = a + 1; b < controlCount; ++b) {
            if (design[a].slot == design[b].slot || same(design[a].name, design[b].name))
                return false;
        }
    }
    return true;
}
static_assert(eachSlotOnce(), "two rows fill the same control");

// A container is the window or a control of an earlier row.
constexpr bool containersFirst()
{
    for (int row = 0; row < controlCount; ++row) {
        const int in = rowOf(design[row].in);
        if (in >= row || (in < 0 && !same(design[row].in, "Form1")))
            return false;
    }
    return true;
}
static_assert(containersFirst(), "a container that is not the window or an earlier control");

template <class W> constexpr bool is(const Control &c) { return std::holds_alternative<W * Controls::*>(c.slot); }

QColor qcolor(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

QString caption(const Control &c) { return c.caption ? QString::fromUtf16(c.caption) : QString(); }

template <class L> L *label(L *w, const Control &c)
{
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

// One control of its kind, as the kind is created in the design state.
template <class W> W *make(const Control &c, QWidget *parent);

template <> PictureArea *make(const Control &, QWidget *parent)
{
    auto *w = new PictureArea(parent);
    // A picture area's default border: the 2-pixel sunken edge.
    w->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    return w;
}

template <> SampleLabel *make(const Control &c, QWidget *parent)
{
    return label(new SampleLabel(caption(c), parent), c);
}

template <> QLabel *make(const Control &c, QWidget *parent) { return label(new QLabel(caption(c), parent), c); }

template <> QSlider *make(const Control &, QWidget *parent)
{
    auto *w = new QSlider(Qt::Horizontal, parent);
    w->setRange(0, 255);
    w->setSingleStep(1);
    w->setPageStep(8);
    w->setTickPosition(QSlider::TicksBelow);
    w->setTickInterval(16);
    w->setValue(0);
    return w;
}

template <> QGroupBox *make(const Control &c, QWidget *parent) { return new QGroupBox(caption(c), parent); }

template <> QRadioButton *make(const Control &c, QWidget *parent)
{
    auto *w = new QRadioButton(caption(c), parent);
    w->setChecked(c.flags & Selected);
    return w;
}

template <> QPushButton *make(const Control &c, QWidget *parent)
{
    auto *w = new QPushButton(caption(c), parent);
    w->setAutoDefault(false); // no button is the window's default
    return w;
}

template <> QComboBox *make(const Control &c, QWidget *parent)
{
    auto *w = new QComboBox(parent);
    w->setEditable(true);
    w->setInsertPolicy(QComboBox::NoInsert); // Enter never adds the typed text
    // Inline completion would change what the user typed into a list entry.
    w->setCompleter(nullptr);
    w->setEditText(caption(c));
    return w;
}

// Creates the row's control and puts it in its slot.
QWidget *create(const Control &c, QWidget *parent, Controls &controls)
{
    return std::visit(
        [&](auto slot) -> QWidget * {
            using W = std::remove_pointer_t<std::remove_reference_t<decltype(controls.*slot)>>;
            return controls.*slot = make<W>(c, parent);
        },
        c.slot);
}

// What every kind takes from its row: name, place, colours, focus, accessible name.
void setUp(QWidget *w, const Control &c, QWidget *container)
{
    w->setObjectName(QLatin1String(c.name));

    // Children of a picture area are placed inside its border.
    const auto *frame = qobject_cast<QFrame *>(container);
    const int inset = (frame && !qobject_cast<QLabel *>(container)) ? frame->frameWidth() : 0;
    w->setGeometry(px(c.left) + inset, px(c.top) + inset, px(c.width), px(c.height));

    if (c.text >= 0)
        setColour(w, QPalette::WindowText, c.text);
    if (c.back >= 0) {
        setColour(w, is<QPushButton>(c) ? QPalette::Button : QPalette::Window, c.back);
        // A button's own background role is Button, also for an option
        // button: its filled background is drawn in that role.
        if (is<QRadioButton>(c))
            setColour(w, QPalette::Button, c.back);
        w->setAutoFillBackground(!is<QPushButton>(c));
    }
    // The panel's controls are not in the window's Tab order; while the
    // panel is open Tab goes round them alone (see Form1::tabStops()). A
    // click leaves the focus where it was, as before, except on a value
    // list, which takes it to be typed into.
    if (c.flags & NoTabStop)
        w->setFocusPolicy(is<QComboBox>(c) ? Qt::StrongFocus : Qt::TabFocus);
    if (c.accessibleName) {
        w->setAccessibleName(QString::fromUtf16(c.accessibleName));
        if (is<QLabel>(c))
            w->setProperty(readoutNameProperty, w->accessibleName());
        // On Linux Qt gives a combo box its text as the name; the text
        // field, where a screen reader lands, carries the name instead, and
        // so does the drop-down list, where it lands when that opens.
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            combo->lineEdit()->setAccessibleName(w->accessibleName());
            combo->view()->setAccessibleName(w->accessibleName());
        }
    }
}

} // namespace

void setColour(QWidget *w, QPalette::ColorRole role, int value)
{
    QPalette p = w->palette();
    p.setColor(role, qcolor(value));
    w->setPalette(p);
}

QPalette windowPalette()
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
    return p;
}

Design buildDesign(QWidget *form)
{
    Design built {};
    std::array<QWidget *, controlCount> byRow {};
    for (int row = 0; row < controlCount; ++row) {
        const Control &c = design[row];
        const int in = rowOf(c.in);
        QWidget *container = in < 0 ? form : byRow[in];
        QWidget *w = create(c, container, built.controls);
        setUp(w, c, container);
        byRow[row] = w;
        built.tabOrder[row] = { w, c.tabIndex, !(c.flags & NoTabStop) };
    }
    for (int row = 0; row < controlCount; ++row) {
        if (design[row].flags & OnTop)
            byRow[row]->raise();
    }
    const Controls &c = built.controls;
    // Each channel caption labels its slider and its value list, a relation
    // that screen readers follow. No caption has an access key, so this adds none.
    for (const auto &[caption, buddy] :
        { std::pair<QLabel *, QWidget *> { c.Label2, c.Slider1 }, { c.Label3, c.Slider2 }, { c.Label4, c.Slider3 },
            { c.Label11, c.Combo1 }, { c.Label12, c.Combo2 }, { c.Label13, c.Combo3 } })
        caption->setBuddy(buddy);
    // The picture area has no handlers and never takes the focus.
    c.Picture1->setFocusPolicy(Qt::NoFocus);

    std::sort(built.tabOrder.begin(), built.tabOrder.end(),
        [](const TabPlace &a, const TabPlace &b) { return a.tabIndex < b.tabIndex; });
    return built;
}

} // namespace kalovin
