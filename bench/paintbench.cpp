#include "paintbench.h"

#include "benchservices.h"
#include "form1.h"
#include "stats.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTicks = 1000;
constexpr int kHits = 5;

double timed(const std::function<void()> &work)
{
    const Clock::time_point start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int runPaintBench(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchHunt hunt;
    if (!hunt.show())
        return 1;
    Form1 &form = hunt.form;
    const CountingRandom &random = hunt.random;
    form.Command1_Click();
    // The handlers are called here one at a time; running timers would only
    // add noise.
    form.tim->stop();
    form.TimeToLive->stop();

    // A tick whose target escapes holds a respawn; it is counted apart.
    std::vector<double> ticks;
    std::vector<double> repaints;
    std::vector<double> escapes;
    for (int tick = 0; tick < kTicks; ++tick) {
        const std::size_t draws = random.draws();
        const double took = timed([&] { form.tim_Timer(); });
        if (random.draws() != draws) {
            escapes.push_back(took);
        } else {
            ticks.push_back(took);
            repaints.push_back(timed([&] { form.repaintWindow(); }));
        }
        QCoreApplication::processEvents();
    }

    // With updates off repaint() returns at once, while the moves, the edge
    // test and the caption still take their full way to the platform.
    std::vector<double> bareTicks;
    form.setUpdatesEnabled(false);
    for (int tick = 0; tick < kTicks; ++tick) {
        const std::size_t draws = random.draws();
        const double took = timed([&] { form.tim_Timer(); });
        if (random.draws() == draws)
            bareTicks.push_back(took);
        QCoreApplication::processEvents();
    }
    form.setUpdatesEnabled(true);
    QCoreApplication::processEvents();

    std::vector<double> hits;
    for (int hit = 0; hit < kHits; ++hit) {
        form.tim_Timer();
        hits.push_back(timed([&] { form.quorl_Click(form.targetIndex); }));
        QCoreApplication::processEvents();
    }

    print("tick", median(ticks));
    print("tick.bare", median(bareTicks));
    print("repaint", median(repaints));
    print("repaint.p99", percentile(repaints, 0.99));
    print("escape", median(escapes));
    print("hit", median(hits));
    print("hit.count", static_cast<double>(hits.size()));
    print("escape.count", static_cast<double>(escapes.size()));
    return 0;
}
