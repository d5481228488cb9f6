/*
 * Runs the real game window for kStretch on the live event loop and timers, recording when each
 * movement tick of tim starts and which ticks or clicks caused a respawn. TickRecorder stamps each
 * start in its event filter before Form1 handles the timer event. In its timeout slot it tells a
 * respawn from a plain tick by whether the random draw count moved, and it shoots every
 * kShootEvery-th target after kTicksBeforeShot plain ticks. After the loop quits, intervals
 * between tick starts that contain a respawn start are dropped, and the rest give the rate and
 * interval statistics.
 */
#include "cadencebench.h"

#include "benchservices.h"
#include "commandbutton.h"
#include "form1.h"
#include "picturebox.h"
#include "stats.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kStretch{10};
constexpr int kShootEvery = 3;        // targets
constexpr int kTicksBeforeShot = 20;  // well inside the field

// From the start of the tick or click that caused a respawn to the return of that handler.
struct Span
{
    Clock::time_point start;
    Clock::time_point end;
};

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Sees each timer event of tim before Form1's handler runs, and is called
// back after it, since its connection is made after Form1's own.
class TickRecorder : public QObject
{
public:
    TickRecorder(Form1 &form, const CountingRandom &random)
        : m_form(form)
        , m_random(random)
    {
        form.tim->installEventFilter(this);
        connect(form.tim, &QTimer::timeout, this, &TickRecorder::tickEnded);
    }

    void stop() { m_recording = false; }

    std::vector<Clock::time_point> tickStarts;
    std::vector<Span> respawns;
    int shots = 0;

protected:
    // Returns false so the event still reaches Form1; the saved draw count is the baseline that
    // tickEnded compares with.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_recording && watched == m_form.tim && event->type() == QEvent::Timer) {
            m_drawsAtStart = m_random.draws();
            tickStarts.push_back(Clock::now());
        }
        return false;
    }

private:
    void tickEnded()
    {
        if (!m_recording)
            return;
        // The hold of an escape runs from this tick's recorded start to now.
        if (m_random.draws() != m_drawsAtStart) {
            respawns.push_back({tickStarts.back(), Clock::now()});
            newTarget();
            return;
        }
        // With kShootEvery 3 and m_target starting at 1, targets 3, 6 and 9 are shot on their 20th
        // plain tick; the click is queued, so it runs after Form1's handler has returned.
        if (++m_ticksOnTarget == kTicksBeforeShot && m_target % kShootEvery == 0)
            QTimer::singleShot(0, this, &TickRecorder::shoot);
    }

    void shoot()
    {
        if (!m_recording)
            return;
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(&m_form.quorl(m_form.targetIndex), Qt::LeftButton);
        respawns.push_back({start, Clock::now()});
        ++shots;
        newTarget();
    }

    void newTarget()
    {
        ++m_target;
        m_ticksOnTarget = 0;
    }

    Form1 &m_form;
    const CountingRandom &m_random;
    bool m_recording = true;
    std::size_t m_drawsAtStart = 0;
    int m_target = 1;
    int m_ticksOnTarget = 0;
};

} // namespace

int runCadenceBench(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchHunt hunt;
    if (!hunt.show())
        return 1;
    Form1 &form = hunt.form;
    const CountingRandom &random = hunt.random;

    TickRecorder recorder(form, random);
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    const Clock::time_point pressed = Clock::now();
    QTimer::singleShot(kStretch, &app, [&] {
        recorder.stop();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    const Clock::duration stretch = Clock::now() - pressed;

    // An interval straddles a respawn when one began between its two starts.
    std::vector<double> intervals;
    double outside = 0.0;
    std::size_t straddling = 0;
    const auto &starts = recorder.tickStarts;
    // Example: starts at 0, 10 and 25 ms with a respawn starting at 10 ms keep the 10 ms interval
    // and drop the next one, since 10 lies in [10, 25).
    for (std::size_t i = 1; i < starts.size(); ++i) {
        bool straddles = false;
        for (const Span &respawn : recorder.respawns)
            straddles = straddles || (respawn.start >= starts[i - 1] && respawn.start < starts[i]);
        if (straddles) {
            ++straddling;
            continue;
        }
        intervals.push_back(ms(starts[i] - starts[i - 1]));
        outside += intervals.back();
    }
    double held = 0.0;
    for (const Span &respawn : recorder.respawns)
        held += ms(respawn.end - respawn.start);

    print("stretch", ms(stretch));
    print("ticks", static_cast<double>(starts.size()));
    print("respawns", static_cast<double>(recorder.respawns.size()));
    print("shots", recorder.shots);
    print("held", held);
    print("straddling", static_cast<double>(straddling));
    // The rate is kept intervals over their summed time, so straddling time counts neither as
    // ticks nor as time; with none kept it is 0.
    print("rate", intervals.empty() ? 0.0 : 1000.0 * static_cast<double>(intervals.size()) / outside);
    print("interval.median", median(intervals));
    print("interval.p99", percentile(intervals, 0.99));
    print("interval.max", percentile(intervals, 1.0));
    return 0;
}
