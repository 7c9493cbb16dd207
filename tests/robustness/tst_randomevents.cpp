// Random user events against a real window on a scripted desktop.
//
// A seeded generator makes a stream of events a person could cause (slider
// drags, arrow and page keys, clicks on the track, mouse clicks and Space on
// every option and button whether enabled or not, Tab and arrow keys on
// whatever has the focus, typed, committed, pasted and picked list texts,
// answers for the next message boxes). A small model of the window, kept
// here from the rules of the handlers, says what each event must do; after
// every event the window is held against the model and against the
// invariants that hold whatever happened:
//   - the preview shows the stored channels, and every channel is 0..255;
//   - nyuryoku is 0 or 1, and the window height, the five controls that the
//     panel disables and the beeps of the input-mode guard agree with it;
//   - each value list holds no entries or the 256 of the last fill, and flag
//     says which;
//   - the readouts show the hexadecimal and decimal texts of the stored channel after every
//     event that writes them, and keep their texts after the others.
// On a failure the test prints the seed and the shortest failing sequence it
// can find by replaying shortened copies on a fresh window.
//
//   KALOVIN_SEED=n     one run with that seed instead of the fixed ones
//   KALOVIN_EVENTS=n   events per run (scripts/soak sets a million)
#include "../designtable.h"
#include "../plainreader.h"
#include "../support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <vector>

using namespace kalovin;
using namespace kalovin::test;

namespace {

// ---- Events -------------------------------------------------------------------

enum class Op {
    SliderSet, // a: slider 1..3, b: position (setValue clamps to 0..255), a drag
    SliderKey, // a: slider, b: index into sliderKeys
    SliderClick, // a: slider, b: x in per mille of the width: on the track or the thumb
    Click, // a: index into clickables, mouse click whether enabled or not
    SpaceKey, // a: index into clickables, Space sent to it
    FocusKey, // b: index into focusKeys, sent to whatever has the focus
    ComboSet, // a: combo 1..3, text: the whole text replaced
    ComboType, // a: combo, text: typed key by key at the cursor
    ComboCommit, // a: combo, text: committed by an input method at the cursor
    ComboPaste, // a: combo, b: 1 to select all first, text: pasted at the cursor
    ComboKey, // a: combo, b: index into comboKeys
    ComboPick, // a: combo, b: entry picked from the list (nothing when there is none)
    Answer, // b: the code the next message box returns
    Flush, // let queued events and repaints run
};

constexpr const char *clickables[] = { "Option1", "Option2", "Option3", "Option4", "Option5", "Option6", "Command1",
    "Command2", "Command3", "Command4", "Command5" };
enum Clickable { O1, O2, O3, O4, O5, O6, C1, C2, C3, C4, C5, ClickableCount };

constexpr Qt::Key sliderKeys[] = { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End };
constexpr int sliderKeyStep[] = { -1, +1, +1, -1, +8, -8, -1000, +1000 };
constexpr Qt::Key focusKeys[] = { Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
    Qt::Key_Down, Qt::Key_Return };
constexpr Qt::Key comboKeys[] = { Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Return,
    Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Home, Qt::Key_End };
constexpr int answerCodes[] = { ui::IdOk, ui::IdOk, ui::IdOk, ui::IdCancel, ui::IdYes, ui::IdNo, ui::IdNo, 0, 3 };

struct Event {
    Op op = Op::Flush;
    int a = 0;
    int b = 0;
    QString text;
};

QString shown(const QString &text)
{
    QString out = QStringLiteral("\"");
    const int limit = 40;
    for (int i = 0; i < text.size() && i < limit; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\')
            out += QChar(c);
        else
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    }
    out += QStringLiteral("\"");
    if (text.size() > limit)
        out += QStringLiteral("... (%1 units)").arg(text.size());
    return out;
}

QString describe(const Event &e)
{
    switch (e.op) {
    case Op::SliderSet: return QStringLiteral("Slider%1 dragged to %2").arg(e.a).arg(e.b);
    case Op::SliderKey: return QStringLiteral("Slider%1 key %2").arg(e.a).arg(QKeySequence(sliderKeys[e.b]).toString());
    case Op::SliderClick: return QStringLiteral("Slider%1 clicked at %2/1000 of its width").arg(e.a).arg(e.b);
    case Op::Click: return QStringLiteral("mouse click on %1").arg(clickables[e.a]);
    case Op::SpaceKey: return QStringLiteral("Space on %1").arg(clickables[e.a]);
    case Op::FocusKey: return QStringLiteral("key %1 to the focus").arg(QKeySequence(focusKeys[e.b]).toString());
    case Op::ComboSet: return QStringLiteral("Combo%1 text set to %2").arg(e.a).arg(shown(e.text));
    case Op::ComboType: return QStringLiteral("Combo%1 typed %2").arg(e.a).arg(shown(e.text));
    case Op::ComboCommit: return QStringLiteral("Combo%1 input method commits %2").arg(e.a).arg(shown(e.text));
    case Op::ComboPaste:
        return QStringLiteral("Combo%1 %2paste %3").arg(e.a).arg(e.b ? "select all, " : "").arg(shown(e.text));
    case Op::ComboKey: return QStringLiteral("Combo%1 key %2").arg(e.a).arg(QKeySequence(comboKeys[e.b]).toString());
    case Op::ComboPick: return QStringLiteral("Combo%1 pick entry %2").arg(e.a).arg(e.b);
    case Op::Answer: return QStringLiteral("next message box answers %1").arg(e.b);
    case Op::Flush: return QStringLiteral("process queued events");
    }
    return {};
}

// ---- Texts a person might put into a value list ---------------------------------

class Texts {
public:
    explicit Texts(std::mt19937_64 &rng)
        : rng_(rng)
    {
    }

    QString any()
    {
        switch (pick(14)) {
        case 0: return hexEntry(pick(256));
        case 1: return decEntry(pick(256));
        case 2: return hexReadout(pick(256));
        case 3: return QString::number(pick(256));
        case 4: return QString::number(range(-40000, 40000));
        case 5: return decimalForm();
        case 6: return fullWidth(any());
        case 7: return withBlanks(any());
        case 8: {
            static const char *fixed[] = { "--", "", "nan", "inf", "-inf", "0x1F", "1,5", "1E", "1e+", ".", "-", "+",
                "e5", "FFFF", "-0", "0.5", "254.5", "2.5e1", "１e２", "７Ｆ" };
            return QString::fromUtf8(fixed[pick(std::size(fixed))]);
        }
        case 9:
        case 10: return junk(pick(24));
        case 11: return any() + junk(pick(6));
        case 12: return longText();
        default: return hexEntry(pick(256)).toLower();
        }
    }

    // What typing on a keyboard can produce: printable characters only.
    QString typable()
    {
        QString out;
        for (QChar c : any())
            if (c.isPrint() && !c.isSurrogate())
                out += c;
        return out.left(64);
    }

private:
    int pick(std::size_t n) { return int(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_)); }
    int range(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    QString digits(int n)
    {
        QString d;
        for (int i = 0; i < n; ++i)
            d += QChar(u'0' + pick(10));
        return d;
    }

    QString decimalForm()
    {
        QString t;
        if (pick(3) == 0)
            t += pick(2) ? u'-' : u'+';
        t += digits(pick(5));
        if (pick(2))
            t += u'.' + digits(pick(4));
        if (pick(3) == 0) {
            t += pick(2) ? u'e' : u'E';
            if (pick(2))
                t += pick(2) ? u'-' : u'+';
            t += digits(pick(4));
        }
        return t;
    }

    QString fullWidth(const QString &ascii)
    {
        QString out;
        const bool all = pick(2);
        for (QChar c : ascii) {
            const char16_t u = c.unicode();
            if ((all || pick(2)) && u > 0x20 && u < 0x7F)
                out += QChar(char16_t(u + 0xFEE0));
            else if ((all || pick(2)) && u == 0x20)
                out += QChar(u'\u3000');
            else
                out += c;
        }
        return out;
    }

    QString withBlanks(const QString &t)
    {
        static const char16_t blanks[] = { u' ', u'\t', u'\n', u'\u3000' };
        QString out;
        for (QChar c : t) {
            while (pick(4) == 0)
                out += QChar(blanks[pick(4)]);
            out += c;
        }
        return out;
    }

    QString junk(int n)
    {
        QString out;
        for (int i = 0; i < n; ++i) {
            switch (pick(8)) {
            case 0: out += QChar(char16_t(range(0x20, 0x7E))); break;
            case 1: out += QChar(char16_t(range(0x00, 0x1F))); break;
            case 2: out += QChar(char16_t(range(0xFF00, 0xFF65))); break; // full-width forms and their edges
            case 3: out += QChar(char16_t(range(0x3000, 0x30FF))); break; // kana, ideographic space
            case 4: out += QChar(char16_t(range(0xD800, 0xDFFF))); break; // lone surrogates
            case 5: out += QChar(char16_t(range(0x4E00, 0x9FFF))); break;
            case 6: {
                static const char16_t odd[] = { 0xFFFF, 0xFFFE, 0xFEFF, 0x202E, 0x200B, 0x00A0, 0x0085, 0x2028 };
                out += QChar(odd[pick(std::size(odd))]);
                break;
            }
            default: out += QChar(char16_t(range(0x0080, 0xFFFF))); break;
            }
        }
        return out;
    }

    QString longText()
    {
        // Mostly a few hundred characters; rarely beyond what a line edit holds.
        const int n = pick(20) == 0 ? range(20000, 40000) : range(50, 2000);
        switch (pick(5)) {
        case 0: return digits(n);
        case 1: return QString(n, u'0') + digits(3);
        case 2: return QStringLiteral("0.") + QString(n, u'0') + u'5';
        case 3: return digits(2) + QString(n, u' ') + digits(2);
        default: return QStringLiteral("1e") + digits(std::min(n, 200));
        }
    }

    std::mt19937_64 &rng_;
};

// Independent of the window's state, so any subsequence can be replayed.
Event generate(std::mt19937_64 &rng, Texts &texts)
{
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    Event e;
    const int r = pick(100);
    if (r < 10) {
        e.op = Op::SliderSet;
        e.a = 1 + pick(3);
        e.b = pick(20) == 0 ? pick(400) - 70 : pick(256);
    } else if (r < 18) {
        e.op = Op::SliderKey;
        e.a = 1 + pick(3);
        e.b = pick(int(std::size(sliderKeys)));
    } else if (r < 22) {
        e.op = Op::SliderClick;
        e.a = 1 + pick(3);
        e.b = pick(1000);
    } else if (r < 46) {
        e.op = Op::Click;
        // "数値入力" twice as often, so the panel is open about half the time.
        e.a = pick(ClickableCount + 1);
        if (e.a == ClickableCount)
            e.a = C3;
    } else if (r < 50) {
        e.op = Op::SpaceKey;
        e.a = pick(ClickableCount);
    } else if (r < 55) {
        e.op = Op::FocusKey;
        e.b = pick(int(std::size(focusKeys)));
    } else if (r < 62) {
        e.op = Op::ComboSet;
        e.a = 1 + pick(3);
        e.text = texts.any();
    } else if (r < 66) {
        e.op = Op::ComboType;
        e.a = 1 + pick(3);
        e.text = texts.typable();
    } else if (r < 69) {
        e.op = Op::ComboCommit;
        e.a = 1 + pick(3);
        e.text = texts.any();
    } else if (r < 72) {
        e.op = Op::ComboPaste;
        e.a = 1 + pick(3);
        e.b = pick(2);
        e.text = texts.any();
    } else if (r < 80) {
        e.op = Op::ComboKey;
        e.a = 1 + pick(3);
        e.b = pick(int(std::size(comboKeys)));
    } else if (r < 91) {
        e.op = Op::ComboPick;
        e.a = 1 + pick(3);
        e.b = pick(10) == 0 ? 256 + pick(10) : pick(256);
    } else if (r < 95) {
        e.op = Op::Answer;
        e.b = answerCodes[pick(int(std::size(answerCodes)))];
    } else {
        e.op = Op::Flush;
    }
    return e;
}

// ---- The model ----------------------------------------------------------------

enum Notation { None, Hex, Dec };

struct Model {
    int hb[3] = { 0, 0, 0 };
    int hf[3] = { 255, 255, 255 };
    int nyuryoku = 0;
    int flag = 0;
    bool backgroundTarget = true; // Option1 selected, else Option2
    bool copyHex = true; // Option3 selected, else Option4
    Notation notation = None; // Option5 / Option6 / neither
    Notation entries = None; // notation of the last fill
    int position[3] = { 0, 0, 0 };
    QString readout[6] = { "0", "00", "0", "00", "0", "00" };
    QString comboText[3] = { "--", "--", "--" };
    int beeps = 0;
    int boxes = 0;
    QString lastPrompt;
    int lastStyle = 0;
    QStringList clipboard;
    QList<int> answers;
    int endRequests = 0;
    QString co;
    bool coEmptied = false; // the last copy was answered with anything but OK

    int *target() { return backgroundTarget ? hb : hf; }
    bool enabled(int c) const { return !(nyuryoku == 1 && (c == O1 || c == O2 || c == C1 || c == C2 || c == C3)); }
};

// What the test watches the window do: clicks of the buttons and position
// changes of the sliders, in the order they were signalled.
struct Signal {
    bool slider;
    int index; // clickable, or slider 1..3
    int value;
};

void quietMouseWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message);
QtMessageHandler previousHandler = nullptr;

void quietMouseWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A click on a disabled control is not accepted, which is the point.
    if (type == QtWarningMsg && message.contains(QLatin1String("not accepted by receiving widget")))
        return;
    // The offscreen platform's note on every change of the fixed window size,
    // and the font engine's on scripts that junk texts bring in.
    if (type == QtWarningMsg
        && (message.contains(QLatin1String("does not support propagateSizeHints"))
            || message.contains(QLatin1String("OpenType support missing"))))
        return;
    previousHandler(type, context, message);
}

class Run {
public:
    Run()
    {
        setupOnce();
        form_.show();
        if (!QTest::qWaitForWindowExposed(&form_))
            qFatal("window not exposed");
        form_.activateWindow();
        for (int c = 0; c < ClickableCount; ++c) {
            auto *button = button_[c] = find<QAbstractButton>(form_, clickables[c]);
            QObject::connect(button, &QAbstractButton::clicked, &form_, [this, c] { log_.push_back({ false, c, 0 }); });
        }
        for (int k = 1; k <= 3; ++k) {
            auto *s = slider_[k - 1] = find<QSlider>(form_, qPrintable(QStringLiteral("Slider%1").arg(k)));
            combo_[k - 1] = find<QComboBox>(form_, qPrintable(QStringLiteral("Combo%1").arg(k)));
            QObject::connect(s, &QSlider::valueChanged, &form_, [this, k](int v) { log_.push_back({ true, k, v }); });
        }
        static const char *readoutNames[] = { "Label5", "Label6", "Label7", "Label8", "Label9", "Label10" };
        for (int i = 0; i < 6; ++i)
            readout_[i] = find<QLabel>(form_, readoutNames[i]);
        picture_ = find<QWidget>(form_, "Picture1");
        sample_ = find<QLabel>(form_, "Label1");
    }

    // Applies one event and checks the window; returns what went wrong, or nothing.
    QString step(const Event &e, std::mt19937_64 &spot)
    {
        log_.clear();
        rewritten_ = { false, false, false };
        fullListCheck_ = false;
        boxShown_ = false;
        beepSlack_ = 0;
        inputMode_ += model_.nyuryoku;
        if (QString f = apply(e); !f.isEmpty())
            return f;
        return check(spot);
    }

    // What the run went through, for the soak's summary.
    QString summary() const
    {
        return QStringLiteral("%1 beeps, %2 message boxes, %3 copies, %4 end requests, panel opened %5 times, "
                              "%6 fills, %7 events in input mode")
            .arg(platform_.beeps)
            .arg(platform_.boxes.size())
            .arg(platform_.clipboard.size())
            .arg(platform_.endRequests)
            .arg(opened_)
            .arg(fills_)
            .arg(inputMode_);
    }

private:
    QString apply(const Event &e)
    {
        switch (e.op) {
        case Op::SliderSet: {
            QSlider *s = slider_[e.a - 1];
            s->setValue(e.b);
            return userMoves(std::clamp(e.b, 0, 255), e.a);
        }
        case Op::SliderKey: {
            QTest::keyClick(slider_[e.a - 1], sliderKeys[e.b]);
            return userMoves(std::clamp(model_.position[e.a - 1] + sliderKeyStep[e.b], 0, 255), e.a);
        }
        case Op::SliderClick: {
            QSlider *s = slider_[e.a - 1];
            const QPoint at(std::clamp(e.b * s->width() / 1000, 0, s->width() - 1), s->height() / 2);
            QTest::mouseClick(s, Qt::LeftButton, {}, at);
            // Beside the thumb a click moves one page; on it, nothing.
            const int before = model_.position[e.a - 1];
            const int now = s->value();
            if (now != before && now != std::clamp(before + 8, 0, 255) && now != std::clamp(before - 8, 0, 255))
                return QStringLiteral("a click moved Slider%1 from %2 to %3, more than a page")
                    .arg(e.a)
                    .arg(before)
                    .arg(now);
            return userMoves(now, e.a);
        }
        case Op::Click:
        case Op::SpaceKey: {
            const bool enabled = model_.enabled(e.a);
            if (button_[e.a]->isEnabled() != enabled)
                return QStringLiteral("%1 is %2").arg(clickables[e.a], enabled ? "disabled" : "enabled");
            if (e.op == Op::Click)
                QTest::mouseClick(button_[e.a], Qt::LeftButton);
            else
                QTest::keyClick(button_[e.a], Qt::Key_Space);
            const bool clicked = std::any_of(log_.begin(), log_.end(), [](const Signal &s) { return !s.slider; });
            if (clicked != enabled)
                return QStringLiteral("%1 %2 though %3")
                    .arg(clickables[e.a], clicked ? "reacted" : "did not react", enabled ? "enabled" : "disabled");
            return replay();
        }
        case Op::FocusKey: {
            QWidget *focus = form_.focusWidget();
            QTest::keyClick(focus ? focus : &form_, focusKeys[e.b]);
            syncComboTexts();
            return replay();
        }
        case Op::ComboSet: {
            QComboBox *c = combo_[e.a - 1];
            c->setEditText(e.text);
            if (c->currentText() != e.text.left(c->lineEdit()->maxLength()))
                return QStringLiteral("Combo%1 holds %2 after being set").arg(e.a).arg(shown(c->currentText()));
            return comboEvent(e.a);
        }
        case Op::ComboType: {
            QLineEdit *edit = combo_[e.a - 1]->lineEdit();
            for (QChar ch : e.text) {
                const char16_t u = ch.unicode();
                const Qt::Key key = u >= 0x20 && u < 0x7F ? Qt::Key(QChar(u).toUpper().unicode()) : Qt::Key_unknown;
                QTest::sendKeyEvent(QTest::Click, edit, key, QString(ch), Qt::NoModifier);
            }
            return comboEvent(e.a);
        }
        case Op::ComboCommit: {
            QInputMethodEvent commit;
            commit.setCommitString(e.text);
            QApplication::sendEvent(combo_[e.a - 1]->lineEdit(), &commit);
            return comboEvent(e.a);
        }
        case Op::ComboPaste: {
            QLineEdit *edit = combo_[e.a - 1]->lineEdit();
            QGuiApplication::clipboard()->setText(e.text);
            if (e.b)
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            return comboEvent(e.a);
        }
        case Op::ComboKey: {
            QComboBox *c = combo_[e.a - 1];
            const Qt::Key key = comboKeys[e.b];
            const bool moves
                = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
            QTest::keyClick(moves ? static_cast<QWidget *>(c) : c->lineEdit(), key);
            return comboEvent(e.a);
        }
        case Op::ComboPick: {
            QComboBox *c = combo_[e.a - 1];
            if (e.b < c->count()) {
                c->setCurrentIndex(e.b);
                if (c->currentText() != c->itemText(e.b))
                    return QStringLiteral("Combo%1 shows %2 after picking entry %3")
                        .arg(e.a)
                        .arg(shown(c->currentText()))
                        .arg(e.b);
            }
            return comboEvent(e.a);
        }
        case Op::Answer:
            platform_.answers.append(e.b);
            model_.answers.append(e.b);
            return {};
        case Op::Flush: QCoreApplication::processEvents(); return {};
        }
        return {};
    }

    // The user moved slider k to p (or tried to): one Change if it moved.
    QString userMoves(int p, int k)
    {
        const bool moved = p != model_.position[k - 1];
        const int changes = int(std::count_if(log_.begin(), log_.end(), [](const Signal &s) { return s.slider; }));
        if (changes != (moved ? 1 : 0) || log_.size() != std::size_t(changes))
            return QStringLiteral("Slider%1 signalled %2 changes moving to %3").arg(k).arg(changes).arg(p);
        if (slider_[k - 1]->value() != p)
            return QStringLiteral("Slider%1 is at %2, not %3").arg(k).arg(slider_[k - 1]->value()).arg(p);
        return replay();
    }

    QString comboEvent(int k)
    {
        // What the list shows is the user's; the check below holds the other
        // two lists and everything else to the model.
        model_.comboText[k - 1] = combo_[k - 1]->currentText();
        return replay();
    }

    void syncComboTexts()
    {
        for (int k = 0; k < 3; ++k)
            model_.comboText[k] = combo_[k]->currentText();
    }

    // Runs the model through what the window signalled during the event.
    QString replay()
    {
        // Positions that a click's handler sets may come back as Change
        // (either way is allowed): inside Option1/Option2 they change nothing,
        // inside "Done" each may beep. The window's own handlers run first.
        bool settingHandler = false;
        for (const Signal &s : log_)
            settingHandler = settingHandler || (!s.slider && (s.index == O1 || s.index == O2 || s.index == C4));
        for (const Signal &s : log_) {
            if (!s.slider) {
                if (QString f = click(s.index); !f.isEmpty())
                    return f;
            } else if (settingHandler) {
                beepSlack_ += 1;
            } else {
                model_.position[s.index - 1] = s.value;
                sliderChange(s.index);
            }
        }
        return {};
    }

    bool guard()
    {
        if (model_.nyuryoku != 1)
            return false;
        ++model_.beeps;
        return true;
    }

    void writeReadouts(int k, int value)
    {
        model_.readout[2 * (k - 1)] = hexReadout(value);
        model_.readout[2 * (k - 1) + 1] = decReadout(value);
        rewritten_[k - 1] = true;
    }

    void sliderChange(int k)
    {
        if (guard())
            return;
        const int p = model_.position[k - 1];
        writeReadouts(k, p);
        model_.target()[k - 1] = p;
    }

    void showTarget()
    {
        for (int k = 1; k <= 3; ++k) {
            model_.position[k - 1] = model_.target()[k - 1];
            writeReadouts(k, model_.target()[k - 1]);
        }
    }

    void fill(Notation n)
    {
        model_.entries = n;
        model_.flag = 1;
        for (QString &t : model_.comboText)
            t = QStringLiteral("--");
        fullListCheck_ = true;
        ++fills_;
    }

    int nextAnswer(int style)
    {
        ++model_.boxes;
        model_.lastStyle = style;
        boxShown_ = true;
        if (!model_.answers.isEmpty())
            return model_.answers.takeFirst();
        return style == ui::YesNoQuestion ? ui::IdNo : ui::IdCancel;
    }

    QString click(int c)
    {
        if (!model_.enabled(c))
            return QStringLiteral("%1 was clicked while disabled").arg(clickables[c]);
        switch (c) {
        case O1:
        case O2:
            model_.backgroundTarget = c == O1;
            if (!guard())
                showTarget();
            break;
        case O3:
        case O4:
            model_.copyHex = c == O3;
            guard();
            break;
        case O5:
        case O6:
            model_.notation = c == O5 ? Hex : Dec;
            fill(model_.notation);
            break;
        case C1: {
            if (guard())
                break;
            model_.co.clear();
            const QString what = model_.backgroundTarget ? QStringLiteral("背景色") : QStringLiteral("文字色");
            model_.lastPrompt = model_.copyHex
                ? QStringLiteral("ＲＧＢ表記で") + what + QStringLiteral("をコピーします")
                : (model_.backgroundTarget ? QStringLiteral("２５６表記で") : QStringLiteral("２５６色表記で")) + what
                    + QStringLiteral("をコピーします");
            if (nextAnswer(ui::OkCancelQuestion) != ui::IdOk) {
                model_.coEmptied = true;
                break;
            }
            model_.coEmptied = false;
            const int *t = model_.target();
            if (model_.copyHex) {
                model_.co = hexEntry(t[0]) + hexEntry(t[1]) + hexEntry(t[2]);
                model_.clipboard << QStringLiteral("#") + model_.co;
            } else {
                model_.co
                    = decEntry(t[0]) + QStringLiteral(" , ") + decEntry(t[1]) + QStringLiteral(" , ") + decEntry(t[2]);
                model_.clipboard << model_.co;
            }
            break;
        }
        case C2:
            if (guard())
                break;
            model_.lastPrompt = QStringLiteral("終了しますか？");
            if (nextAnswer(ui::YesNoQuestion) == ui::IdYes)
                ++model_.endRequests;
            break;
        case C3:
            if (guard())
                break;
            model_.nyuryoku = 1;
            ++opened_;
            break;
        case C4: {
            int *t = model_.target();
            for (int k = 0; k < 3; ++k) {
                const std::u16string text = model_.comboText[k].toStdU16String();
                const int read = int(model_.notation == Hex ? plain::plainReadhex(text) : plain::plainReaddec(text));
                // Typed values are kept to what a slider can show.
                t[k] = std::clamp(read, 0, 255);
            }
            showTarget();
            for (QString &text : model_.comboText)
                text = QStringLiteral("--");
            model_.nyuryoku = 0;
            break;
        }
        case C5: model_.nyuryoku = 0; break;
        }
        return {};
    }

    // ---- Checks ----

    QString check(std::mt19937_64 &spot)
    {
        Model &m = model_;
        const std::int16_t hb[3] = { form_.hb1, form_.hb2, form_.hb3 };
        const std::int16_t hf[3] = { form_.hf1, form_.hf2, form_.hf3 };

        // Every channel 0..255, and the preview shows the stored colours.
        for (int k = 0; k < 3; ++k) {
            if (hb[k] < 0 || hb[k] > 255 || hf[k] < 0 || hf[k] > 255)
                return QStringLiteral("channel %1 outside 0..255: hb %2, hf %3").arg(k + 1).arg(hb[k]).arg(hf[k]);
        }
        if (value(picture_->palette().color(QPalette::Window)) != colourValue(hb[0], hb[1], hb[2]))
            return QStringLiteral("preview background %1 while hb is %2,%3,%4")
                .arg(value(picture_->palette().color(QPalette::Window)), 6, 16, QLatin1Char('0'))
                .arg(hb[0])
                .arg(hb[1])
                .arg(hb[2]);
        if (value(sample_->palette().color(QPalette::WindowText)) != colourValue(hf[0], hf[1], hf[2]))
            return QStringLiteral("sample text colour %1 while hf is %2,%3,%4")
                .arg(value(sample_->palette().color(QPalette::WindowText)), 6, 16, QLatin1Char('0'))
                .arg(hf[0])
                .arg(hf[1])
                .arg(hf[2]);
        for (int k = 0; k < 3; ++k) {
            if (hb[k] != m.hb[k] || hf[k] != m.hf[k])
                return QStringLiteral("channels hb %1,%2,%3 hf %4,%5,%6, expected hb %7,%8,%9 hf %10,%11,%12")
                    .arg(hb[0])
                    .arg(hb[1])
                    .arg(hb[2])
                    .arg(hf[0])
                    .arg(hf[1])
                    .arg(hf[2])
                    .arg(m.hb[0])
                    .arg(m.hb[1])
                    .arg(m.hb[2])
                    .arg(m.hf[0])
                    .arg(m.hf[1])
                    .arg(m.hf[2]);
        }

        // The mode, the height, the five controls and the beeps.
        if (form_.nyuryoku != 0 && form_.nyuryoku != 1)
            return QStringLiteral("nyuryoku is %1").arg(form_.nyuryoku);
        if (form_.nyuryoku != m.nyuryoku)
            return QStringLiteral("nyuryoku is %1, expected %2").arg(form_.nyuryoku).arg(m.nyuryoku);
        const int height = (form_.nyuryoku ? design::heightOpen : design::heightClosed) / 15;
        if (form_.height() != height)
            return QStringLiteral("window %1 px high with nyuryoku %2").arg(form_.height()).arg(form_.nyuryoku);
        for (int c = 0; c < ClickableCount; ++c) {
            if (button_[c]->isEnabled() != m.enabled(c))
                return QStringLiteral("%1 %2 with nyuryoku %3")
                    .arg(clickables[c], button_[c]->isEnabled() ? "enabled" : "disabled")
                    .arg(form_.nyuryoku);
        }
        for (int k = 0; k < 3; ++k) {
            if (!slider_[k]->isEnabled() || !combo_[k]->isEnabled())
                return QStringLiteral("Slider%1 or Combo%1 disabled").arg(k + 1);
        }
        if (platform_.beeps < m.beeps || platform_.beeps > m.beeps + beepSlack_)
            return QStringLiteral("%1 beeps, expected %2").arg(platform_.beeps).arg(m.beeps);
        m.beeps = platform_.beeps;

        // The value lists.
        const int count = combo_[0]->count();
        for (int k = 0; k < 3; ++k) {
            if (combo_[k]->count() != (m.flag ? 256 : 0))
                return QStringLiteral("Combo%1 holds %2 entries with flag %3")
                    .arg(k + 1)
                    .arg(combo_[k]->count())
                    .arg(m.flag);
        }
        if (form_.flag != m.flag || form_.flag != (count == 256 ? 1 : 0))
            return QStringLiteral("flag is %1 with %2 entries").arg(form_.flag).arg(count);
        if (count == 256) {
            auto entryWrong = [&](int k, int i) {
                return combo_[k]->itemText(i) != (m.entries == Hex ? hexEntry(i) : decEntry(i));
            };
            for (int k = 0; k < 3; ++k) {
                if (fullListCheck_) {
                    for (int i = 0; i < 256; ++i)
                        if (entryWrong(k, i))
                            return QStringLiteral("Combo%1 entry %2 is %3")
                                .arg(k + 1)
                                .arg(i)
                                .arg(combo_[k]->itemText(i));
                } else {
                    const int i = int(spot() % 256);
                    if (entryWrong(k, i))
                        return QStringLiteral("Combo%1 entry %2 is %3").arg(k + 1).arg(i).arg(combo_[k]->itemText(i));
                }
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (combo_[k]->currentText() != m.comboText[k])
                return QStringLiteral("Combo%1 shows %2, expected %3")
                    .arg(k + 1)
                    .arg(shown(combo_[k]->currentText()), shown(m.comboText[k]));
        }

        // Sliders and readouts.
        for (int k = 0; k < 3; ++k) {
            if (slider_[k]->value() != m.position[k])
                return QStringLiteral("Slider%1 at %2, expected %3")
                    .arg(k + 1)
                    .arg(slider_[k]->value())
                    .arg(m.position[k]);
            const int *t = m.target();
            if (rewritten_[k]
                && (readout_[2 * k]->text() != hexReadout(t[k]) || readout_[2 * k + 1]->text() != decReadout(t[k])))
                return QStringLiteral("readouts of Slider%1 show %2 %3 after writing channel %4")
                    .arg(k + 1)
                    .arg(readout_[2 * k]->text(), readout_[2 * k + 1]->text())
                    .arg(t[k]);
        }
        for (int i = 0; i < 6; ++i) {
            if (readout_[i]->text() != m.readout[i])
                return QStringLiteral("readout %1 shows %2, expected %3")
                    .arg(i + 1)
                    .arg(readout_[i]->text(), m.readout[i]);
        }

        // Selections.
        const bool checked[6]
            = { m.backgroundTarget, !m.backgroundTarget, m.copyHex, !m.copyHex, m.notation == Hex, m.notation == Dec };
        for (int c = O1; c <= O6; ++c) {
            if (button_[c]->isChecked() != checked[c])
                return QStringLiteral("%1 %2").arg(
                    clickables[c], button_[c]->isChecked() ? "selected" : "not selected");
        }

        // The desktop: boxes, clipboard, end requests, and the copy's texts.
        if (platform_.boxes.size() != m.boxes)
            return QStringLiteral("%1 message boxes, expected %2").arg(platform_.boxes.size()).arg(m.boxes);
        if (boxShown_) {
            const auto &box = platform_.boxes.last();
            const QString title = box.style == ui::YesNoQuestion ? QStringLiteral("終了確認") : QStringLiteral("確認");
            if (box.prompt != m.lastPrompt || box.style != m.lastStyle || box.title != title)
                return QStringLiteral("message box %1 / %2 / %3, expected %4 / %5")
                    .arg(box.prompt)
                    .arg(box.style)
                    .arg(box.title, m.lastPrompt)
                    .arg(m.lastStyle);
        }
        if (platform_.answers.size() != m.answers.size())
            return QStringLiteral("%1 answers left, expected %2").arg(platform_.answers.size()).arg(m.answers.size());
        // Both lists only grow: their sizes and last texts say it all.
        if (platform_.clipboard.size() != m.clipboard.size()
            || (!m.clipboard.isEmpty() && platform_.clipboard.last() != m.clipboard.last()))
            return QStringLiteral("clipboard holds %1 texts, the last %2; expected %3, the last %4")
                .arg(platform_.clipboard.size())
                .arg(platform_.clipboard.value(platform_.clipboard.size() - 1))
                .arg(m.clipboard.size())
                .arg(m.clipboard.value(m.clipboard.size() - 1));
        if (platform_.endRequests != m.endRequests)
            return QStringLiteral("%1 end requests, expected %2").arg(platform_.endRequests).arg(m.endRequests);
        if (QString::fromStdU16String(form_.co) != m.co)
            return QStringLiteral("co is %1, expected %2").arg(shown(QString::fromStdU16String(form_.co)), shown(m.co));
        if (m.coEmptied && (!form_.co1.empty() || !form_.co2.empty()))
            return QStringLiteral("co1 or co2 not empty after a copy that was not confirmed");
        return {};
    }

    ui::ScriptedPlatform platform_;
    Form1 form_ { platform_ };
    Model model_;
    std::vector<Signal> log_;
    std::array<bool, 3> rewritten_ {};
    bool fullListCheck_ = false;
    bool boxShown_ = false;
    int beepSlack_ = 0;
    int opened_ = 0;
    int fills_ = 0;
    int inputMode_ = 0;
    QAbstractButton *button_[ClickableCount] = {};
    QSlider *slider_[3] = {};
    QComboBox *combo_[3] = {};
    QLabel *readout_[6] = {};
    QWidget *picture_ = nullptr;
    QLabel *sample_ = nullptr;
};

// Replays a sequence on a fresh window: the index of the failing event, or -1.
int replay(const std::vector<Event> &events, QString *failure = nullptr)
{
    Run run;
    std::mt19937_64 spot(1);
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (QString f = run.step(events[i], spot); !f.isEmpty()) {
            if (failure)
                *failure = f;
            return int(i);
        }
    }
    return -1;
}

// Drops chunks of events, smaller and smaller, as long as the rest still
// fails; stops after a time budget.
std::vector<Event> shrink(std::vector<Event> events)
{
    QElapsedTimer budget;
    budget.start();
    std::size_t chunk = std::max<std::size_t>(events.size() / 2, 1);
    while (chunk >= 1 && budget.elapsed() < 120'000) {
        bool removed = false;
        for (std::size_t start = 0; start + 1 < events.size() && budget.elapsed() < 120'000;) {
            std::vector<Event> shorter(events.begin(), events.begin() + std::ptrdiff_t(start));
            const std::size_t end = std::min(start + chunk, events.size() - 1); // keep the failing event
            shorter.insert(shorter.end(), events.begin() + std::ptrdiff_t(end), events.end());
            const int at = replay(shorter);
            if (at >= 0) {
                shorter.resize(std::size_t(at) + 1);
                events = shorter;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) {
            if (chunk == 1)
                break;
            chunk /= 2;
        }
    }
    return events;
}

} // namespace

class TestRandomEvents : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(quietMouseWarnings); }
    void randomEvents_data();
    void randomEvents();
};

void TestRandomEvents::randomEvents_data()
{
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("events");
    bool ok = false;
    const int events = qEnvironmentVariableIntValue("KALOVIN_EVENTS", &ok);
    const int count = ok && events > 0 ? events : 2500;
    const QByteArray seed = qgetenv("KALOVIN_SEED");
    if (!seed.isEmpty()) {
        QTest::newRow(seed.constData()) << seed.toULongLong() << count;
        return;
    }
    for (quint64 s : { 20261220ull, 1ull, 4242ull })
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(s))) << s << count;
}

void TestRandomEvents::randomEvents()
{
    QFETCH(quint64, seed);
    QFETCH(int, events);

    std::mt19937_64 rng(seed);
    Texts texts(rng);
    std::mt19937_64 spot(1);
    auto run = std::make_unique<Run>();
    QElapsedTimer clock;
    clock.start();
    const int report = events >= 100000 ? 100000 : 0;
    int failedAt = -1;
    QString failure;
    for (int i = 0; i < events; ++i) {
        const Event e = generate(rng, texts);
        failure = run->step(e, spot);
        if (!failure.isEmpty()) {
            failedAt = i;
            break;
        }
        if (report && (i + 1) % report == 0) {
            std::fprintf(stderr, "seed %llu: %d events, %.0f a second\n", static_cast<unsigned long long>(seed), i + 1,
                (i + 1) / (clock.elapsed() / 1000.0));
        }
    }
    if (failedAt < 0) {
        std::fprintf(stderr, "seed %llu: %d events in %.1f s, all invariants held; %s\n",
            static_cast<unsigned long long>(seed), events, clock.elapsed() / 1000.0, qPrintable(run->summary()));
        return;
    }
    run.reset();

    // The same events again, on a fresh window, then as short as they go.
    std::mt19937_64 again(seed);
    Texts againTexts(again);
    std::vector<Event> prefix;
    for (int i = 0; i <= failedAt; ++i)
        prefix.push_back(generate(again, againTexts));
    QString replayed;
    const bool reproduces = replay(prefix, &replayed) >= 0;
    const std::vector<Event> shortest = reproduces ? shrink(prefix) : prefix;
    QString last;
    replay(shortest, &last);

    QString message
        = QStringLiteral("seed %1, event %2 of %3: %4\n").arg(seed).arg(failedAt + 1).arg(events).arg(failure);
    if (!reproduces)
        message += QStringLiteral("(a fresh window replaying the same %1 events did not fail)\n").arg(prefix.size());
    message += QStringLiteral("shortest failing sequence found (%1 events), failing with: %2\n")
                   .arg(shortest.size())
                   .arg(last);
    for (std::size_t i = 0; i < shortest.size(); ++i)
        message += QStringLiteral("  %1. %2\n").arg(i + 1).arg(describe(shortest[i]));
    QFAIL(qPrintable(message));
}

QTEST_MAIN(TestRandomEvents)
#include "tst_randomevents.moc"
