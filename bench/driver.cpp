/*
 * Drives the whole benchmark from outside. It reruns this same executable as child processes for
 * the paint, cadence and play parts and reads their name value lines into maps. It then launches
 * the built game and a bare Qt window as separate programs under X, timing start-up and reading
 * CPU and memory from /proc. A WindowWatch on the X server finds each launched program's window by
 * its process id and waits for its first paint. Every figure lands in a Figures map keyed by name,
 * and runDriver prints them as one pipe-separated table, marking five of them met or NOT met
 * against fixed targets.
 */
#include "driver.h"

#include "stats.h"
#include "windowwatch.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPoint>
#include <QProcess>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;
using Figures = QMap<QString, double>;

// Launches of each program for the start-up medians; with an even count the median is the mean of
// the two middle runs.
constexpr int kStartups = 20;
// How long to wait for a window to appear, and then to paint, before a start-up run is abandoned.
constexpr std::chrono::seconds kShowTimeout{20};
// Pause after the game's window shows, then the idle and hunt measuring stretches of the running
// game.
constexpr std::chrono::seconds kSettle{1};
constexpr std::chrono::seconds kIdleStretch{5};
constexpr std::chrono::seconds kHuntStretch{10};
const QPoint kStartButton(400, 224);  // client coordinates, inside Command1

// Thresholds for the verdict column: ticks a second at least this, a music play under this many
// milliseconds, and start-up no more than this multiple of the bare window's.
constexpr double kTickRateTarget = 98.0;
constexpr double kPlayTargetMs = 5.0;
constexpr double kStartupRatioTarget = 1.3;

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Each child gets the parent's environment plus the chosen Qt platform, with SDL audio set to its
// dummy driver so no sound device is needed.
QProcessEnvironment environment(const QString &platform)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, platform);
    env.insert(u"SDL_AUDIODRIVER"_s, u"dummy"_s);
    return env;
}

// Runs one part of this program and reads its "name value" lines.
Figures runPart(const QStringList &arguments, const QString &platform)
{
    QProcess part;
    part.setProcessEnvironment(environment(platform));
    part.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    part.start(QCoreApplication::applicationFilePath(), arguments);
    // Blocks without limit until the part exits; its stderr passes straight through to ours while
    // its stdout is collected.
    part.waitForFinished(-1);
    Figures figures;
    // A crashed or failing part yields an empty map, so every value later read from it with
    // QMap::value prints as 0.
    if (part.exitStatus() != QProcess::NormalExit || part.exitCode() != 0) {
        std::fprintf(stderr, "huntbench: part %s failed\n", qPrintable(arguments.join(u' ')));
        return figures;
    }
    const QStringList lines = QString::fromLocal8Bit(part.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(u' ');
        // Lines with other than exactly two blank-separated fields are skipped; a value that is
        // not a number becomes 0.
        if (fields.size() == 2)
            figures.insert(fields[0], fields[1].toDouble());
    }
    return figures;
}

// A launched program, ended when this goes out of scope.
class Launched
{
public:
    // Runs on xcb in the given folder with output discarded; the destructor kills the program and
    // waits, so each measured run is over before the next begins.
    Launched(const QString &program, const QString &folder)
    {
        m_process.setProcessEnvironment(environment(u"xcb"_s));
        m_process.setWorkingDirectory(folder);
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(program, {});
    }
    ~Launched()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

// Milliseconds of CPU, user and system, that the process has used so far.
double cpuMs(qint64 pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which may hold blanks: state is field 3,
    // utime 14 and stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Field 3 sits at index 0 after the cut, so utime and stime are at indexes 11 and 12; fewer
    // than 13 fields is treated like a missing file and gives -1.
    if (fields.size() < 13)
        return -1.0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    // Clock ticks to milliseconds: e.g. 150 ticks at 100 a second give 1500 ms.
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// VmRSS is reported in kB, so dividing by 1024 gives megabytes of 1024 kB; a missing file or line
// gives -1.
double residentMb(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1.0;
}

// Per-run times from launch, one to the window first exposed and one to its first painted pixel.
struct StartupTimes
{
    std::vector<double> shown;
    std::vector<double> painted;
};

Figures measureStartup(WindowWatch &watch, const QString &hunt, const QString &minimal, const QString &folder)
{
    StartupTimes huntTimes;
    StartupTimes minimalTimes;
    // Alternating, so that a slow spell of the machine hits both alike.
    for (int run = 0; run < kStartups; ++run) {
        // Each launch is timed from just before QProcess starts; the pair holds a pointer, so
        // push_back reaches the outer vectors and not a copy.
        for (auto [program, times] : {std::pair{hunt, &huntTimes}, std::pair{minimal, &minimalTimes}}) {
            const Clock::time_point launched = Clock::now();
            Launched process(program, folder);
            const std::uint32_t window = watch.waitForShown(process.pid(), kShowTimeout);
            // Any run that shows no window or never paints abandons the whole measurement with an
            // empty map, so every start-up row prints 0.
            if (window == 0) {
                std::fprintf(stderr, "huntbench: %s showed no window\n", qPrintable(program));
                return {};
            }
            times->shown.push_back(ms(Clock::now() - launched));
            if (!watch.waitForPainted(window, kShowTimeout)) {
                std::fprintf(stderr, "huntbench: %s never painted its window\n", qPrintable(program));
                return {};
            }
            times->painted.push_back(ms(Clock::now() - launched));
        }
    }
    const double huntShown = median(huntTimes.shown);
    const double minimalShown = median(minimalTimes.shown);
    const double huntPainted = median(huntTimes.painted);
    const double minimalPainted = median(minimalTimes.painted);
    // Ratios are of the medians, not medians of per-run ratios: e.g. 120 ms over 100 ms gives 1.2.
    return {{u"hunt"_s, huntShown},
            {u"minimal"_s, minimalShown},
            {u"ratio"_s, huntShown / minimalShown},
            {u"hunt.painted"_s, huntPainted},
            {u"minimal.painted"_s, minimalPainted},
            {u"ratio.painted"_s, huntPainted / minimalPainted}};
}

Figures measureRunningGame(WindowWatch &watch, const QString &hunt, const QString &folder)
{
    Launched process(hunt, folder);
    const std::uint32_t window = watch.waitForShown(process.pid(), kShowTimeout);
    if (window == 0) {
        std::fprintf(stderr, "huntbench: %s showed no window\n", qPrintable(hunt));
        return {};
    }
    // Idle CPU is what the game uses over kIdleStretch after a settle pause and before any click.
    std::this_thread::sleep_for(kSettle);
    const double idleFrom = cpuMs(process.pid());
    std::this_thread::sleep_for(kIdleStretch);
    const double idle = cpuMs(process.pid()) - idleFrom;

    // Needs xdotool on the path: it moves the pointer into the window at kStartButton and presses
    // button 1.
    QProcess::execute(u"xdotool"_s, QStringList{u"mousemove"_s, u"--window"_s, QString::number(window),
                                     QString::number(kStartButton.x()), QString::number(kStartButton.y()),
                                     u"click"_s, u"1"_s});
    const double huntFrom = cpuMs(process.pid());
    std::this_thread::sleep_for(kHuntStretch);
    // The name is read after the hunt stretch, and a name starting with this text counts as the
    // hunt having started.
    const bool started = watch.windowName(window).startsWith(u"Убил ахтунгов"_s);
    // rss and huntcpu are read after that same stretch, so huntcpu covers the time from the click
    // onward.
    return {{u"idle"_s, idle},
            {u"started"_s, started ? 1.0 : 0.0},
            {u"rss"_s, residentMb(process.pid())},
            {u"huntcpu"_s, cpuMs(process.pid()) - huntFrom}};
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString verdict(bool met)
{
    return met ? u"met"_s : u"NOT met"_s;
}

// Prints one table row of five cells; target and result stay blank for rows without a goal.
void row(const QString &measurement, const QString &where, const QString &value,
         const QString &target = {}, const QString &result = {})
{
    std::printf("| %s | %s | %s | %s | %s |\n", qPrintable(measurement), qPrintable(where),
                qPrintable(value), qPrintable(target), qPrintable(result));
}

} // namespace

int runDriver(const QString &soundsFolder, const QString &huntProgram, const QString &minimalProgram)
{
    WindowWatch watch;
    // Start-up and running-game measurements need this connection, so the driver stops before
    // running any part.
    if (!watch.isConnected()) {
        std::fprintf(stderr, "huntbench: no X server on DISPLAY\n");
        return 1;
    }
    // Both launched programs run with this folder as their working directory.
    const QString bigFolder = soundsFolder + u"/big"_s;

    std::fprintf(stderr, "huntbench: ticks and repaints...\n");
    // The paint part runs twice, once offscreen and once on xcb against the X server, which the
    // table labels Xvfb.
    const QMap<QString, Figures> paint{{u"offscreen"_s, runPart({u"paint"_s}, u"offscreen"_s)},
                                       {u"Xvfb"_s, runPart({u"paint"_s}, u"xcb"_s)}};
    std::fprintf(stderr, "huntbench: 10 s of hunt...\n");
    // The parts run one after another and never together, so one cannot load the machine while
    // another measures.
    const Figures cadence = runPart({u"cadence"_s}, u"xcb"_s);
    std::fprintf(stderr, "huntbench: sound commands...\n");
    const Figures play = runPart({u"play"_s, soundsFolder}, u"offscreen"_s);
    std::fprintf(stderr, "huntbench: start-up...\n");
    const Figures startup = measureStartup(watch, huntProgram, minimalProgram, bigFolder);
    std::fprintf(stderr, "huntbench: idle and running game...\n");
    const Figures running = measureRunningGame(watch, huntProgram, bigFolder);

    std::printf("Measured %s on %ld cores.\n\n", qPrintable(QDate::currentDate().toString(Qt::ISODate)),
                sysconf(_SC_NPROCESSORS_ONLN));
    row(u"measurement"_s, u"where"_s, u"value"_s, u"target"_s, u"result"_s);
    row(u"---"_s, u"---"_s, u"---:"_s, u"---"_s, u"---"_s);
    for (const QString &where : {u"offscreen"_s, u"Xvfb"_s}) {
        // Looking up a const map gives an empty Figures for a missing platform, whose values then
        // print as 0.
        const Figures &f = paint[where];
        row(u"movement tick without its repaint, median"_s, where, number(f.value(u"tick.bare"_s), 4) + u" ms"_s);
        row(u"movement tick with its repaint, median"_s, where, number(f.value(u"tick"_s), 4) + u" ms"_s);
        row(u"repaint of the whole window, median"_s, where, number(f.value(u"repaint"_s), 4) + u" ms"_s);
        row(u"repaint of the whole window, 99th percentile"_s, where, number(f.value(u"repaint.p99"_s), 4) + u" ms"_s);
        // Scales the median repaint by 500: e.g. 0.4 ms gives 200.0 ms.
        row(u"respawn hold, 500 × median repaint"_s, where, number(500 * f.value(u"repaint"_s), 1) + u" ms"_s);
        row(u"respawn hold, real hit (quorl_Click), median of %1"_s.arg(f.value(u"hit.count"_s)), where,
            number(f.value(u"hit"_s), 1) + u" ms"_s);
        row(u"respawn hold, real escape (tim_Timer), median of %1"_s.arg(f.value(u"escape.count"_s)), where,
            number(f.value(u"escape"_s), 1) + u" ms"_s);
    }

    const double rate = cadence.value(u"rate"_s);
    // A failed cadence part gives a rate of 0 and so NOT met.
    row(u"movement ticks a second outside respawns, 10 s of hunt"_s, u"Xvfb"_s, number(rate, 2),
        u"≥ %1"_s.arg(kTickRateTarget), verdict(rate >= kTickRateTarget));
    row(u"interval between tick starts, median"_s, u"Xvfb"_s, number(cadence.value(u"interval.median"_s), 3) + u" ms"_s);
    row(u"interval between tick starts, 99th percentile"_s, u"Xvfb"_s,
        number(cadence.value(u"interval.p99"_s), 3) + u" ms"_s);
    row(u"interval between tick starts, longest"_s, u"Xvfb"_s, number(cadence.value(u"interval.max"_s), 3) + u" ms"_s);
    row(u"ticks, respawns (shots), intervals left out as straddling"_s, u"Xvfb"_s,
        u"%1, %2 (%3), %4"_s.arg(cadence.value(u"ticks"_s)).arg(cadence.value(u"respawns"_s))
            .arg(cadence.value(u"shots"_s)).arg(cadence.value(u"straddling"_s)));
    row(u"time held by respawns in the 10 s"_s, u"Xvfb"_s, number(cadence.value(u"held"_s), 0) + u" ms"_s);

    const double bigPlay = play.value(u"music.big"_s);
    const double smallPlay = play.value(u"music.small"_s);
    // Sizes are in decimal megabytes of 1e6 bytes; a missing file has size 0.
    const double bigMb = static_cast<double>(QFileInfo(bigFolder + u"/nexusbattle.mp3"_s).size()) / 1e6;
    const double smallMb = static_cast<double>(QFileInfo(soundsFolder + u"/small/nexusbattle.mp3"_s).size()) / 1e6;
    const QString sound = u"SDL dummy"_s;
    row(u"first sound command, a \"stop\" (loads SDL2_mixer)"_s, sound, number(play.value(u"load"_s), 3) + u" ms"_s);
    row(u"first \"play\" (opens the output, starts the 3-second music)"_s, sound,
        number(play.value(u"open"_s), 3) + u" ms"_s);
    row(u"\"play nexusbattle.mp3\", 262 s, %1 MB, median of 20 (longest)"_s.arg(number(bigMb, 1)), sound,
        u"%1 ms (%2)"_s.arg(number(bigPlay, 3), number(play.value(u"music.big.max"_s), 3)),
        u"< %1 ms"_s.arg(kPlayTargetMs), verdict(bigPlay < kPlayTargetMs));
    row(u"\"play nexusbattle.mp3\", 3 s, %1 MB, median of 20 (longest)"_s.arg(number(smallMb, 2)), sound,
        u"%1 ms (%2)"_s.arg(number(smallPlay, 3), number(play.value(u"music.small.max"_s), 3)),
        u"< %1 ms"_s.arg(kPlayTargetMs), verdict(smallPlay < kPlayTargetMs));
    // Keys follow playbench's names, e.g. hit.long.first, hit.long, hit.long.max and hit.long.rss
    // for the long file.
    for (const QString &length : {u"small"_s, u"long"_s}) {
        const QString hit = soundsFolder + u"/%1/bdish.wav"_s.arg(length);
        const QString file = u"%1 MB"_s.arg(number(static_cast<double>(QFileInfo(hit).size()) / 1e6, 1));
        const QString key = u"hit."_s + length;
        row(u"\"play bdish.wav\", %1, first hit (decodes it)"_s.arg(file), sound,
            number(play.value(key + u".first"_s), 3) + u" ms"_s);
        row(u"\"play bdish.wav\", %1, later hits, median of 19 (longest)"_s.arg(file), sound,
            u"%1 ms (%2)"_s.arg(number(play.value(key), 3), number(play.value(key + u".max"_s), 3)));
        row(u"resident memory (VmRSS) after 16 hits of the %1 bdish.wav"_s.arg(file), sound,
            number(play.value(key + u".rss"_s), 1) + u" MB"_s);
    }

    const double ratio = startup.value(u"ratio"_s);
    row(u"start-up to window shown, build/hunt, median of %1"_s.arg(kStartups), u"Xvfb"_s,
        number(startup.value(u"hunt"_s), 1) + u" ms"_s);
    row(u"start-up to window shown, minimal Qt window, median of %1"_s.arg(kStartups), u"Xvfb"_s,
        number(startup.value(u"minimal"_s), 1) + u" ms"_s);
    row(u"start-up ratio, hunt / minimal"_s, u"Xvfb"_s, number(ratio, 3), u"≤ %1"_s.arg(kStartupRatioTarget),
        verdict(ratio <= kStartupRatioTarget));
    row(u"start-up to first paint, build/hunt, median of %1"_s.arg(kStartups), u"Xvfb"_s,
        number(startup.value(u"hunt.painted"_s), 1) + u" ms"_s);
    row(u"start-up to first paint, minimal Qt window, median of %1"_s.arg(kStartups), u"Xvfb"_s,
        number(startup.value(u"minimal.painted"_s), 1) + u" ms"_s);
    row(u"start-up to first paint, ratio"_s, u"Xvfb"_s, number(startup.value(u"ratio.painted"_s), 3));

    // Defaults to -1 when the running game gave no figures, so a failed run cannot meet the target
    // of 0.
    const double idle = running.value(u"idle"_s, -1.0);
    row(u"CPU time waiting for the start button, over %1 s"_s.arg(kIdleStretch.count()), u"Xvfb"_s,
        number(idle, 0) + u" ms"_s, u"0"_s, verdict(idle == 0.0));
    row(u"CPU time in the first %1 s of hunt"_s.arg(kHuntStretch.count()), u"Xvfb"_s,
        number(running.value(u"huntcpu"_s), 0) + u" ms"_s);
    // The marker appears whenever started is 0, including when the running game gave no figures at
    // all.
    row(u"resident memory (VmRSS) after %1 s of hunt%2"_s.arg(kHuntStretch.count())
            .arg(running.value(u"started"_s) ? u""_s : u" (HUNT DID NOT START)"_s),
        u"Xvfb"_s, number(running.value(u"rss"_s), 1) + u" MB"_s);
    return 0;
}
