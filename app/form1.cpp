#include "form1.h"

#include "accessible.h"
#include "font.h"
#include "kalovin_version.h"
#include "numtext.h"
#include "ownframe.h"
#include "platform.h"
#include "preview.h"
#include "window.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <utility>

namespace kalovin {
namespace {

QString qstr(const std::u16string &s) { return QString::fromStdU16String(s); }

std::u16string_view view(const QString &s)
{
    return { reinterpret_cast<const char16_t *>(s.utf16()), static_cast<std::size_t>(s.size()) };
}

Qt::WindowFlags formFlags()
{
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | ui::fixedFrameFlags();
}

} // namespace

Form1::Form1(ui::Platform &platform, QWidget *parent)
    : QWidget(parent, formFlags())
    , platform_(platform)
{
    installAccessibility();
    build();
    addStatusLine(this);
    ui::addOwnFrame(this);
    wire();
    Form_Load();
}

Form1::~Form1()
{
    // The focus leaves the controls as they go, after Form1 itself.
    if (qApp)
        disconnect(qApp, nullptr, this, nullptr);
}

void Form1::build()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral(KALOVIN_TITLE));
    setPalette(windowPalette());
    // The program's face (see setupApplication), held by the window itself
    // so that a desktop theme that sets the application's font later (qt6ct
    // does, once the event loop runs) leaves the window as designed.
    setFont(ui::japaneseUiFont());
    setAutoFillBackground(true);
    setGeometry(px(screenLeft), px(screenTop), px(clientWidth), px(outerClosed - frameAllowance));
    setFixedSize(size());

    const Design design = buildDesign(this);
    controls_ = design.controls;
    tabOrder_ = design.tabOrder;
    const Controls &c = controls_;
    channels_ = { { { c.Slider1, c.Label5, c.Label6, c.Combo1, &Form1State::hb1, &Form1State::hf1 },
        { c.Slider2, c.Label7, c.Label8, c.Combo2, &Form1State::hb2, &Form1State::hf2 },
        { c.Slider3, c.Label9, c.Label10, c.Combo3, &Form1State::hb3, &Form1State::hf3 } } };
}

// Click is QAbstractButton::clicked. It comes for every selection the user
// makes (mouse, Space, arrow keys within a group) and for a click on the
// option that is already selected, but never for a selection set from code.
// Change is QAbstractSlider::valueChanged: every real change of position,
// whatever made it.
void Form1::wire()
{
    const Controls &c = controls_;
    using Handler = void (Form1::*)();
    const std::pair<QSlider *, Handler> changes[] = {
        { c.Slider1, &Form1::Slider1_Change },
        { c.Slider2, &Form1::Slider2_Change },
        { c.Slider3, &Form1::Slider3_Change },
    };
    const std::pair<QAbstractButton *, Handler> clicks[] = {
        { c.Option1, &Form1::Option1_Click },
        { c.Option2, &Form1::Option2_Click },
        { c.Option3, &Form1::Option3_Click },
        { c.Option4, &Form1::Option4_Click },
        { c.Command1, &Form1::Command1_Click },
        { c.Command3, &Form1::Command3_Click },
        { c.Option5, &Form1::Option5_Click },
        { c.Option6, &Form1::Option6_Click },
        { c.Command4, &Form1::Command4_Click },
        { c.Command5, &Form1::Command5_Click },
        { c.Command2, &Form1::Command2_Click },
    };
    for (const auto &[slider, handler] : changes)
        connect(slider, &QSlider::valueChanged, this, [this, handler = handler] { (this->*handler)(); });
    for (const auto &[button, handler] : clicks)
        connect(button, &QAbstractButton::clicked, this, [this, handler = handler] { (this->*handler)(); });

    // Enter presses a focused push button; the wheel turns only a focused
    // list; an arrow key selects the option it moves to; the input method's
    // composition in a list is followed (an input method sends it to the
    // list, which hands it on to its text field unfiltered; a test sends it
    // to the text field).
    for (QWidget *w : std::initializer_list<QWidget *> { c.Command1, c.Command3, c.Command2, c.Combo1, c.Combo2,
             c.Combo3, c.Command4, c.Command5, c.Option1, c.Option2, c.Option3, c.Option4, c.Option5, c.Option6,
             c.Combo1->lineEdit(), c.Combo2->lineEdit(), c.Combo3->lineEdit() })
        w->installEventFilter(this);

    // As an option takes the focus, Qt takes the Tab focus bit from the
    // others of its group (the Tab order here is the window's own, which
    // does not read it). The panel's options, which a click does not focus,
    // would be left with no focus policy at all: a screen reader would find
    // the unchosen one not focusable and without its SetFocus action, though
    // the arrow keys reach it, and only where the window is active (X11, not
    // a compositor without a seat). They get the bit back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now != controls_.Option5 && now != controls_.Option6)
            return;
        for (QRadioButton *option : { controls_.Option5, controls_.Option6 })
            option->setFocusPolicy(Qt::FocusPolicy(option->focusPolicy() | Qt::TabFocus));
    });
}

void Form1::bcolor() { setColour(controls_.Picture1, QPalette::Window, colorvalue(hb1, hb2, hb3)); }

void Form1::fontcolor() { setColour(controls_.Label1, QPalette::WindowText, colorvalue(hf1, hf2, hf3)); }

void Form1::setOuterHeight(int twips)
{
    setFixedSize(QSize(px(clientWidth), px(twips - frameAllowance)).grownBy(ui::ownFrameMargins(this)));
    // The panel comes into view or leaves it: screen readers are told. Its
    // opening moves the focus into it, where a screen reader names it; as it
    // closes the focus goes back to 数値入力, whose description says so.
    const bool open = contentsRect().intersects(controls_.Frame3->geometry());
    announceInView(controls_.Frame3, open);
    controls_.Command3->setAccessibleDescription(open ? QString() : QStringLiteral("数値入力を閉じました"));
}

// Also in the handlers of the controls that input mode disables: the
// design's, kept on purpose, though only a call from code can reach them.
bool Form1::inputModeGuard()
{
    if (nyuryoku != 1)
        return false;
    platform_.beep();
    return true;
}

void Form1::Form_Load()
{
    QLabel *sample = controls_.Label1;
    QFont font = sample->font();
    font.setPointSize(32);
    sample->setFont(font);
    hb1 = hb2 = hb3 = 0;
    hf1 = hf2 = hf3 = 255;
    // Fixed texts, not dectext(0): the decimal readouts start as "00" and turn
    // into "0" at the first move. The design's, kept on purpose.
    for (const Channel &channel : channels_) {
        setReadout(channel.hexReadout, QStringLiteral("0"));
        setReadout(channel.decReadout, QStringLiteral("00"));
        describeSlider(channel);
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

void Form1::writeReadouts(const Channel &channel, int value)
{
    setReadout(channel.hexReadout, qstr(hextext(value)));
    setReadout(channel.decReadout, qstr(dectext(value)));
    describeSlider(channel);
}

// A screen reader says a slider's value as it changes, and the readouts
// beside it when it is taken there: the slider's description carries them,
// "16進 C8 10進 200", said again after the value as they change.
void Form1::describeSlider(const Channel &channel)
{
    QStringList parts;
    for (const QLabel *readout : { channel.hexReadout, channel.decReadout })
        parts << readout->property(readoutNameProperty).toString().section(u' ', 1) << readout->text();
    describe(channel.slider, parts.join(u' '));
}

void Form1::sliderChange(const Channel &channel)
{
    // In input mode the slider stays where it was moved while its readouts
    // and channel keep the old value: the design's, kept on purpose.
    if (inputModeGuard())
        return;
    const int p = channel.slider->value();
    writeReadouts(channel, p);
    if (controls_.Option1->isChecked()) {
        this->*channel.background = static_cast<std::int16_t>(p);
        bcolor();
    } else if (controls_.Option2->isChecked()) {
        this->*channel.text = static_cast<std::int16_t>(p);
        fontcolor();
    }
}

void Form1::Slider1_Change() { sliderChange(channels_[0]); }
void Form1::Slider2_Change() { sliderChange(channels_[1]); }
void Form1::Slider3_Change() { sliderChange(channels_[2]); }

// Brings the sliders and the readouts to a colour's stored channels. Positions
// set from code raise no Change, so nothing nests and "Done" rings no bells.
void Form1::showTarget(std::int16_t red, std::int16_t green, std::int16_t blue)
{
    const std::int16_t value[] = { red, green, blue };
    for (int k = 0; k < 3; ++k) {
        const QSignalBlocker quiet(channels_[k].slider);
        channels_[k].slider->setValue(value[k]);
    }
    for (int k = 0; k < 3; ++k)
        writeReadouts(channels_[k], value[k]);
}

// A click on the option already selected shows its colour again, which
// turns starting "00" readouts into "0": the design's, kept on purpose.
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

// The notation is read at the copy; in input mode a click still selects it
// and only beeps (the design's, kept on purpose).
void Form1::Option3_Click() { inputModeGuard(); }
void Form1::Option4_Click() { inputModeGuard(); }

void Form1::Command1_Click()
{
    if (inputModeGuard())
        return;
    // Emptied before the question: a copy answered with Cancel leaves co
    // empty, not as the last copy left it (the design's, kept on purpose).
    co.clear();
    co1.clear();
    co2.clear();
    const bool hexadecimal = controls_.Option3->isChecked();
    const bool backgroundTarget = controls_.Option1->isChecked();

    // "２５６表記で背景色" beside "２５６色表記で文字色": the design's two
    // wordings, kept on purpose.
    const char16_t *prompt = hexadecimal
        ? (backgroundTarget ? u"ＲＧＢ表記で背景色をコピーします" : u"ＲＧＢ表記で文字色をコピーします")
        : (backgroundTarget ? u"２５６表記で背景色をコピーします" : u"２５６色表記で文字色をコピーします");
    if (platform_.msgbox(QString::fromUtf16(prompt), ui::OkCancelQuestion, QString::fromUtf16(u"確認")) != ui::IdOk)
        return;

    const int red = backgroundTarget ? hb1 : hf1;
    const int green = backgroundTarget ? hb2 : hf2;
    const int blue = backgroundTarget ? hb3 : hf3;
    // co keeps the clipboard text without its "#"; in ＲＧＢ the scratch texts
    // hold its red and green digits and its blue ones.
    const std::u16string text = hexadecimal ? rgbcopy(red, green, blue) : deccopy(red, green, blue);
    co = hexadecimal ? text.substr(1) : text;
    if (hexadecimal) {
        co1 = co.substr(0, 4);
        co2 = co.substr(4);
    }
    platform_.setClipboardText(qstr(text));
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
    const Controls &c = controls_;
    for (QWidget *w : std::initializer_list<QWidget *> { c.Option1, c.Option2, c.Command1, c.Command2, c.Command3 })
        w->setEnabled(enabled);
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

// An input method's composition (the underlined text being converted) is
// not yet part of a list's text. Done and Cansel take no focus, so nothing
// else ends it: the input method is told to commit or to drop it, and what it
// leaves (the offscreen platform has no input method at all) is committed or
// dropped in the text field as an input method would, by an event.
void Form1::endCompositions(bool commit)
{
    // Some input methods commit what they compose when they are reset
    // (fcitx5 does): a list that had a composition gets its committed text
    // back after a reset.
    std::array<QString, 3> committed;
    std::array<bool, 3> composing {};
    for (int k = 0; k < 3; ++k) {
        composing[k] = !compositions_[k].isEmpty();
        committed[k] = channels_[k].list->lineEdit()->text();
    }
    // With nothing composed the input method has nothing to commit or drop,
    // and it is not asked: on a Wayland compositor with no seat (a touch-only
    // kiosk, weston headless, a screen reader's actions the only input) Qt's
    // Wayland input context dereferences the missing seat and crashes.
    if (std::any_of(composing.begin(), composing.end(), [](bool c) { return c; })) {
        QInputMethod *method = QGuiApplication::inputMethod();
        if (commit)
            method->commit();
        else
            method->reset();
    }
    for (int k = 0; k < 3; ++k) {
        QLineEdit *field = channels_[k].list->lineEdit();
        if (!commit && composing[k] && field->text() != committed[k])
            field->setText(committed[k]);
        if (compositions_[k].isEmpty())
            continue;
        QInputMethodEvent end;
        if (commit)
            end.setCommitString(compositions_[k]);
        QCoreApplication::sendEvent(channels_[k].list->lineEdit(), &end);
    }
}

void Form1::fill(bool hexadecimal)
{
    // The lists are set to "--": a composition in one goes with its text.
    endCompositions(false);
    // One batch per list instead of 256 appends: each append would signal
    // and relayout. The lists end the same: 256 entries, index i the text of i.
    QStringList entries;
    entries.reserve(256);
    for (int value = 0; value <= 255; ++value)
        entries.append(qstr(hexadecimal ? hexitem(value) : decitem(value)));
    for (const Channel &channel : channels_) {
        QComboBox *list = channel.list;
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
    // The value applied is the text the list shows, a composition included
    // where it stands.
    endCompositions(true);
    const bool backgroundTarget = controls_.Option1->isChecked();
    // With neither notation chosen yet the texts read as decimal: the
    // design's, kept on purpose.
    const bool hexadecimal = controls_.Option5->isChecked();
    std::int16_t value[3];
    for (int k = 0; k < 3; ++k) {
        const Channel &channel = channels_[k];
        const QString typed = channel.list->currentText();
        value[k] = limitchannel(hexadecimal ? readhex(view(typed)) : readdec(view(typed)));
        this->*(backgroundTarget ? channel.background : channel.text) = value[k];
    }
    showTarget(value[0], value[1], value[2]);
    if (backgroundTarget)
        bcolor();
    else
        fontcolor();
    setMainControlsEnabled(true);
    setOuterHeight(outerClosed);
    for (const Channel &channel : channels_)
        channel.list->setEditText(QStringLiteral("--"));
    nyuryoku = 0;
    // The panel's controls are out of view now: the focus goes back to the
    // button that opened it.
    controls_.Command3->setFocus(Qt::OtherFocusReason);
}

// Unlike Done, Cansel leaves the lists' texts as the user left them, for the
// next opening: the design's, kept on purpose.
void Form1::Command5_Click()
{
    // Nothing of an unfinished composition stays: otherwise the input method
    // would commit it into the list as the focus leaves for 数値入力.
    endCompositions(false);
    nyuryoku = 0;
    setOuterHeight(outerClosed);
    setMainControlsEnabled(true);
    controls_.Command3->setFocus(Qt::OtherFocusReason);
}

void Form1::showEvent(QShowEvent *event)
{
    ui::skipTaskbar(this);
    ui::keepNormalState(this);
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
    const bool panelOpen = nyuryoku == 1;
    const QWidget *panel = controls_.Frame3;
    QList<TabStop> stops;
    for (const TabPlace &place : tabOrder_) {
        QWidget *w = place.widget;
        // Qt moves the Tab focus bit among the options of a group to the
        // one focused or selected; the group as a whole is a stop.
        if (!(w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QRadioButton *>(w))
            continue;
        if (panelOpen ? !panel->isAncestorOf(w) : !place.tabStop)
            continue;
        if (auto *radio = qobject_cast<QRadioButton *>(w)) {
            // Members of one group follow each other in the order; the group
            // is one stop spanning their tab indexes, on its selected option
            // or, when none is selected, on its first.
            if (!stops.isEmpty() && qobject_cast<QRadioButton *>(stops.last().widget)
                && stops.last().widget->parentWidget() == radio->parentWidget()) {
                TabStop &group = stops.last();
                group.last = place.tabIndex;
                if (radio->isChecked())
                    group.widget = radio;
                continue;
            }
        }
        stops.append({ w, place.tabIndex, place.tabIndex });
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

// An arrow key on an option: the option of its group lying that way (the
// nearest, should there be more) is selected and its Click runs, as for a
// click, and it takes the focus. Qt moves the focus there too but selects it
// only if the option left was selected; in a group with no selection yet (the
// input notation, until first chosen) the arrows would only walk. Windows
// and GTK select. False when no option lies that way.
bool Form1::selectByArrow(QRadioButton *from, int key)
{
    const QPoint here = from->geometry().center();
    QRadioButton *next = nullptr;
    int nearest = 0;
    for (QRadioButton *option : from->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly)) {
        if (option == from || !option->isEnabled() || option->isHidden())
            continue;
        const QPoint way = option->geometry().center() - here;
        const int ahead = key == Qt::Key_Left ? -way.x()
            : key == Qt::Key_Right            ? way.x()
            : key == Qt::Key_Up               ? -way.y()
                                              : way.y();
        if (ahead > 0 && (!next || way.manhattanLength() < nearest)) {
            next = option;
            nearest = way.manhattanLength();
        }
    }
    if (!next)
        return false;
    next->click();
    next->setFocus(key == Qt::Key_Left || key == Qt::Key_Up ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *button = qobject_cast<QPushButton *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *option = qobject_cast<QRadioButton *>(watched);
        const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up
            || key->key() == Qt::Key_Down;
        if (option && arrow && selectByArrow(option, key->key()))
            return true;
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
    } else if (event->type() == QEvent::InputMethod) {
        // The text field shows the event's composition once it has taken the event.
        for (int k = 0; k < 3; ++k) {
            if (watched == channels_[k].list || watched == channels_[k].list->lineEdit())
                compositions_[k] = static_cast<QInputMethodEvent *>(event)->preeditString();
        }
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
        const auto it = std::find_if(
            tabOrder_.begin(), tabOrder_.end(), [f](const TabPlace &place) { return place.widget == f; });
        if (it != tabOrder_.end())
            here = it->tabIndex;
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
