// Interaction benchmarks on a real Form1, shown on Qt's offscreen platform:
// slider steps with the repaint they cause, the fills of the value lists and
// "Done". Each action is timed together with the event processing that
// paints its result; a counter on the repainted widget proves the paint
// happened. Floors are the same work done with bare Qt widgets.
//
// Google Benchmark runs them (flags such as --benchmark_filter work); the
// table goes to stdout. --raw prints Google Benchmark's own report instead.

#include "form1.h"
#include "scriptedplatform.h"
#include "startup.h"
#include "table.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *w)
        : QObject(w)
    {
        w->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void waitExposed(QWidget &w)
{
    w.show();
    const Clock::time_point t0 = Clock::now();
    while ((!w.windowHandle() || !w.windowHandle()->isExposed()) && seconds(t0) < 5)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

template <typename T> T *find(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// The user's arrow-key step, up to 255 and back down: each one a Change.
void step(QSlider *s, int &direction)
{
    if (s->value() == s->maximum())
        direction = -1;
    else if (s->value() == s->minimum())
        direction = 1;
    s->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

constexpr int sweep = 256; // Change events per timed iteration

void sliderSweep(benchmark::State &state, QSlider *slider, PaintCounter *painted)
{
    int direction = 1;
    const int paints0 = painted->paints;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < sweep; ++i) {
            step(slider, direction);
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(seconds(t0) / sweep);
    }
    if (painted->paints - paints0 < sweep * static_cast<int>(state.iterations()))
        state.SkipWithError("a step was not repainted");
}

// The end state that every fill must leave.
bool listsFilled(QWidget &w, bool hexadecimal)
{
    for (const char *name : { "Combo1", "Combo2", "Combo3" }) {
        auto *c = find<QComboBox>(w, name);
        if (c->count() != 256 || c->currentIndex() != -1 || c->currentText() != QLatin1String("--"))
            return false;
        for (int i : { 0, 5, 10, 255 }) {
            const QString want = hexadecimal ? QString::asprintf("%02X", i) : QString::asprintf("%02d", i);
            if (c->itemText(i) != want)
                return false;
        }
    }
    return true;
}

void timedClicks(benchmark::State &state, QAbstractButton *button)
{
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        button->click();
        QCoreApplication::processEvents();
        state.SetIterationTime(seconds(t0));
    }
}

// Bare Qt: a slider that recolours a frame of the preview's size.
struct SliderFloor {
    QWidget window;
    QFrame *preview = new QFrame(&window);
    QSlider *slider = new QSlider(Qt::Horizontal, &window);
    PaintCounter *painted = new PaintCounter(preview);

    SliderFloor()
    {
        window.setFixedSize(452, 309);
        preview->setGeometry(8, 8, 441, 169);
        preview->setAutoFillBackground(true);
        slider->setGeometry(32, 184, 337, 17);
        slider->setRange(0, 255);
        QObject::connect(slider, &QSlider::valueChanged, preview, [this](int v) {
            QPalette p = preview->palette();
            p.setColor(QPalette::Window, QColor(v, 0, 0));
            preview->setPalette(p);
        });
        waitExposed(window);
    }
};

// Bare Qt: three editable combo boxes, as the value lists are.
struct ComboFloor {
    QWidget window;
    QComboBox *combos[3];
    QStringList entries;

    ComboFloor()
    {
        window.setFixedSize(452, 309);
        for (int k = 0; k < 3; ++k) {
            combos[k] = new QComboBox(&window);
            combos[k]->setEditable(true);
            combos[k]->setCompleter(nullptr);
            combos[k]->setGeometry(120 + 56 * k, 240, 49, 20);
            combos[k]->setEditText(QStringLiteral("--"));
        }
        for (int i = 0; i < 256; ++i)
            entries.append(QString::asprintf("%02X", i));
        waitExposed(window);
    }
};

class TableReporter : public benchmark::BenchmarkReporter {
public:
    struct Result {
        std::vector<double> ms;
        std::string error;
    };
    std::map<std::string, Result> results;

    bool ReportContext(const Context &) override { return true; }
    // Why a run failed, empty if it did not: Google Benchmark 1.8 (Debian
    // 13 on) reports a SkipWithError as a skip with its message.
    template <typename R> static std::string errorOf(const R &run)
    {
        if constexpr (requires { run.error_occurred; })
            return run.error_occurred ? std::string(run.error_message) : std::string();
        else
            return run.skipped == std::remove_cvref_t<decltype(run.skipped)>::SkippedWithError
                ? std::string(run.skip_message)
                : std::string();
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            Result &r = results[run.run_name.function_name];
            if (const std::string error = errorOf(run); !error.empty())
                r.error = error;
            else
                r.ms.push_back(run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    bool raw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--raw") == 0) {
            raw = true;
            std::memmove(argv + i, argv + i + 1, sizeof(char *) * static_cast<std::size_t>(argc - i));
            --argc;
            break;
        }
    }
    benchmark::Initialize(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("LANG", "C.UTF-8");
    qunsetenv("LC_ALL");
    qunsetenv("LANGUAGE");
    QApplication app(argc, argv);
    kalovin::setupApplication(app);

    kalovin::ui::ScriptedPlatform platform;
    kalovin::Form1 form(platform);
    waitExposed(form);
    auto *picture = find<QWidget>(form, "Picture1");
    auto *sample = find<QWidget>(form, "Label1");
    auto *paintedPicture = new PaintCounter(picture);
    auto *paintedSample = new PaintCounter(sample);
    auto *slider2 = find<QSlider>(form, "Slider2");
    auto *option1 = find<QRadioButton>(form, "Option1");
    auto *option2 = find<QRadioButton>(form, "Option2");
    auto *option5 = find<QRadioButton>(form, "Option5");
    auto *option6 = find<QRadioButton>(form, "Option6");
    auto *command3 = find<QPushButton>(form, "Command3");
    auto *command4 = find<QPushButton>(form, "Command4");

    SliderFloor sliderFloor;
    ComboFloor comboFloor;

    const auto reg = [](const char *name, int iterations, std::function<void(benchmark::State &)> fn) {
        benchmark::RegisterBenchmark(name, [fn](benchmark::State &s) { fn(s); })
            ->UseManualTime()
            ->Iterations(iterations)
            ->Repetitions(10)
            ->Unit(benchmark::kMillisecond);
    };

    reg("slider/floor", 4, [&](benchmark::State &s) { sliderSweep(s, sliderFloor.slider, sliderFloor.painted); });
    reg("slider/background", 4, [&](benchmark::State &s) {
        option1->click();
        QCoreApplication::processEvents();
        sliderSweep(s, slider2, paintedPicture);
    });
    reg("slider/text", 4, [&](benchmark::State &s) {
        option2->click();
        QCoreApplication::processEvents();
        sliderSweep(s, slider2, paintedSample);
        option1->click();
        QCoreApplication::processEvents();
    });

    reg("fill/floor", 20, [&](benchmark::State &s) {
        for (auto _ : s) {
            const Clock::time_point t0 = Clock::now();
            for (QComboBox *c : comboFloor.combos) {
                c->clear();
                c->addItems(comboFloor.entries);
                c->setCurrentIndex(-1);
                c->setEditText(QStringLiteral("--"));
            }
            QCoreApplication::processEvents();
            s.SetIterationTime(seconds(t0));
        }
    });
    reg("fill/per-entry", 5, [&](benchmark::State &s) {
        for (QComboBox *c : comboFloor.combos) {
            c->clear();
            c->addItems(comboFloor.entries);
        }
        QCoreApplication::processEvents();
        for (auto _ : s) {
            const Clock::time_point t0 = Clock::now();
            for (int i = 0; i < 256; ++i) {
                for (QComboBox *c : comboFloor.combos)
                    c->removeItem(0);
            }
            for (QComboBox *c : comboFloor.combos)
                c->setEditText(QStringLiteral("--"));
            for (const QString &e : comboFloor.entries) {
                for (QComboBox *c : comboFloor.combos)
                    c->addItem(e);
            }
            QCoreApplication::processEvents();
            s.SetIterationTime(seconds(t0));
        }
    });
    reg("fill/Option5", 20, [&](benchmark::State &s) {
        option6->click(); // the lists are full before the first timed fill
        QCoreApplication::processEvents();
        timedClicks(s, option5);
        if (!listsFilled(form, true))
            s.SkipWithError("the lists are not in their filled state");
    });
    reg("fill/Option6", 20, [&](benchmark::State &s) {
        option5->click();
        QCoreApplication::processEvents();
        timedClicks(s, option6);
        if (!listsFilled(form, false))
            s.SkipWithError("the lists are not in their filled state");
    });
    reg("done", 20, [&](benchmark::State &s) {
        auto *combo1 = find<QComboBox>(form, "Combo1");
        auto *combo2 = find<QComboBox>(form, "Combo2");
        auto *combo3 = find<QComboBox>(form, "Combo3");
        option6->click(); // decimal reading
        int round = 0;
        const int paints0 = paintedPicture->paints;
        for (auto _ : s) {
            command3->click();
            QCoreApplication::processEvents();
            // Different values each time, so the preview really changes.
            const bool odd = round++ % 2;
            combo1->setEditText(odd ? QStringLiteral("200") : QStringLiteral("50"));
            combo2->setEditText(QStringLiteral("100"));
            combo3->setEditText(odd ? QStringLiteral("50") : QStringLiteral("200"));
            const Clock::time_point t0 = Clock::now();
            command4->click();
            QCoreApplication::processEvents();
            s.SetIterationTime(seconds(t0));
        }
        if (paintedPicture->paints - paints0 < static_cast<int>(s.iterations()))
            s.SkipWithError("\"Done\" did not repaint the preview");
        if (form.nyuryoku != 0 || slider2->value() != 100)
            s.SkipWithError("\"Done\" did not apply the values");
    });

    if (raw) {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto get = [&](const char *name) -> const TableReporter::Result * {
        const auto it = reporter.results.find(name);
        return it == reporter.results.end() ? nullptr : &it->second;
    };
    const auto median = [&](const char *name) {
        const TableReporter::Result *r = get(name);
        return r && r->error.empty() ? bench::stats(r->ms).median : 0.0;
    };
    const auto row = [&](const char *name, const char *label, const char *floorName, const char *target, double limit) {
        const TableReporter::Result *r = get(name);
        if (!r)
            return;
        if (!r->error.empty()) {
            std::printf("  %-42s error: %s\n", label, r->error.c_str());
            return;
        }
        const bench::Stats s = bench::stats(r->ms);
        bench::row(label, s, "ms", floorName ? median(floorName) : 0, target ? target : "",
            limit > 0 ? bench::verdict(s.median < limit) : bench::Verdict::None);
    };

    bench::section("2. Slider step with its repaint (256 Change events a sweep, offscreen)");
    row("slider/floor", "bare QSlider recolouring a QFrame (floor)", nullptr, nullptr, 0);
    row("slider/background", "kalovin, target background", "slider/floor", "< 0.2 ms", 0.2);
    row("slider/text", "kalovin, target text", "slider/floor", "< 0.2 ms", 0.2);
    bench::section("3. List fill with the lists full, and \"Done\" (offscreen)");
    row("fill/floor", "3 bare QComboBox clear + addItems (floor)", nullptr, nullptr, 0);
    row("fill/per-entry", "768 removeItem + 768 addItem (Qt defaults)", "fill/floor", nullptr, 0);
    row("fill/Option5", "kalovin, Option5 fill (hexadecimal)", "fill/floor", "< 5 ms", 5);
    row("fill/Option6", "kalovin, Option6 fill (decimal)", "fill/floor", "< 5 ms", 5);
    row("done", "kalovin, \"Done\" with three typed values", nullptr, nullptr, 0);
    return 0;
}
