#include "childtest.h"
#include "commandbutton.h"
#include "fakeservices.h"
#include "form1.h"
#include "mixersound.h"
#include "picturebox.h"
#include "runtimeerror.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <limits>

// A failure inside a handler that the toolkit called ends the program with
// an error report. That can only be watched from outside, so each case runs
// this test program again as a child that plays the game into the failure.

namespace {

// What the random source yields in each scenario: the window's load takes
// the first two values (target 2 on row 145), a respawn the next two, row
// first.
std::vector<double> scriptFor(const QString &scenario)
{
    if (scenario == u"escape-row-overflow")
        return {0.5, 0.5, 1e307};
    if (scenario == u"escape-row-invalid")
        return {0.5, 0.5, std::numeric_limits<double>::signaling_NaN()};
    if (scenario == u"escape-no-such-element")
        return {0.5, 0.5, 0.5, 1.75};
    if (scenario == u"hit-index-overflow")
        return {0.5, 0.5, 0.5, 1e9};
    return {0.5};
}

int runChild(const QString &scenario)
{
    ScriptedRandom random(scriptFor(scenario));
    AnsweredMessageBox box;
    RecordingSound recording;
    MixerSound mixer;
    SoundCommands &sound = scenario.startsWith(u"nosoundlibrary") ? static_cast<SoundCommands &>(mixer)
                                                                   : recording;
    Form1 form({random, box, sound});
    form.show();

    // Reads the error report as the player would, then dismisses it.
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto *report = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::printf("report: %s\nstate: secondsLeft=%d kills=%d targetIndex=%d targetTop=%d "
                        "caption=%s\n",
                        qPrintable(report->text()), form.secondsLeft, form.kills, form.targetIndex,
                        form.targetTop, qPrintable(form.windowTitle()));
            std::fflush(stdout);
            report->accept();
        }
    });
    reader.start(10);

    // The hunt with both timers stopped: each scenario runs only the ticks it
    // tests, however slowly the machine gets to them.
    const auto startHunt = [&form] {
        form.Command1->click();
        form.tim->stop();
        form.TimeToLive->stop();
    };
    if (scenario == u"countdown") {
        form.secondsLeft = std::numeric_limits<std::int32_t>::min();
        form.TimeToLive->start(1);
    } else if (scenario == u"nosoundlibrary-start") {
        QTimer::singleShot(0, [&] { QTest::mouseClick(form.Command1, Qt::LeftButton); });
    } else if (scenario == u"nosoundlibrary-close") {
        QTimer::singleShot(0, [&] { form.close(); });
    } else if (scenario == u"hit") {
        startHunt();
        form.kills = std::numeric_limits<std::int32_t>::max();
        QTimer::singleShot(0, [&] { QTest::mouseClick(&form.quorl(form.targetIndex), Qt::LeftButton); });
    } else if (scenario.startsWith(u"escape-")) {
        // One tick writes the caption; the next, from 610 points, is the escape.
        startHunt();
        form.tim_Timer();
        form.quorl(form.targetIndex).setLeft(610.0f);
        form.secondsLeft = 59;
        form.tim->start();
    } else if (scenario.startsWith(u"hit-")) {
        startHunt();
        form.tim_Timer();
        form.secondsLeft = 59;
        QTimer::singleShot(0, [&] { QTest::mouseClick(&form.quorl(form.targetIndex), Qt::LeftButton); });
    }
    QApplication::exec();
    return 0;
}

} // namespace

class TestRuntimeError : public QObject
{
    Q_OBJECT

private slots:
    void failureEndsTheProgram_data();
    void failureEndsTheProgram();
    void missingSoundLibraryEndsTheProgram_data();
    void missingSoundLibraryEndsTheProgram();
};

void TestRuntimeError::failureEndsTheProgram_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("state");
    const QString overflow = u"Run-time error 6:\n\nOverflow"_qs;
    const QString caption = u"Убил ахтунгов - 0; Оставшееся время - 60 сек."_qs;
    QTest::newRow("countdown tick past the bottom")
        << "countdown" << overflow << "secondsLeft=-2147483648 kills=0";
    QTest::newRow("hit past the top") << "hit" << overflow << "secondsLeft=60 kills=2147483647";
    // A failure in the respawn ends the tick or the click that called it:
    // no caption is written, no hit is counted, and the failing draw
    // stores nothing.
    QTest::newRow("escape, row draw overflows")
        << "escape-row-overflow" << overflow
        << "secondsLeft=59 kills=0 targetIndex=2 targetTop=145 caption=" + caption;
    QTest::newRow("escape, row draw invalid")
        << "escape-row-invalid" << u"Run-time error 5:\n\nInvalid floating-point operation"_qs
        << "secondsLeft=59 kills=0 targetIndex=2 targetTop=145 caption=" + caption;
    QTest::newRow("escape, drawn target does not exist")
        << "escape-no-such-element" << u"Run-time error 9:\n\nControl array element does not exist"_qs
        << "secondsLeft=59 kills=0 targetIndex=7 targetTop=145 caption=" + caption;
    QTest::newRow("hit, index draw overflows")
        << "hit-index-overflow" << overflow
        << "secondsLeft=59 kills=0 targetIndex=2 targetTop=145 caption=" + caption;
}

void TestRuntimeError::failureEndsTheProgram()
{
    QFETCH(QString, scenario);
    QFETCH(QString, report);
    QFETCH(QString, state);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_qs, scenario});
    QVERIFY(child.waitForFinished(kChildDeadlineMs));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), kRuntimeErrorExitStatus);
    QVERIFY2(output.contains(u"report: "_qs + report), qPrintable(output));
    // The failing step stored nothing.
    QVERIFY2(output.contains(u"state: "_qs + state), qPrintable(output));
}

// Whichever the first sound command is, it looks the library up.
void TestRuntimeError::missingSoundLibraryEndsTheProgram_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("start button: play") << "nosoundlibrary-start";
    QTest::newRow("window closed before the start: stop") << "nosoundlibrary-close";
}

// The sound library is hidden from the child by mounting an empty file over
// it in a mount namespace of its own, which needs root outside any chroot.
void TestRuntimeError::missingSoundLibraryEndsTheProgram()
{
    QFETCH(QString, scenario);
    const QString library = QFileInfo(u"/usr/lib/x86_64-linux-gnu/libSDL2_mixer-2.0.so.0"_qs).canonicalFilePath();
    if (library.isEmpty())
        QSKIP("the sound library is not where Debian puts it");
    QProcess child;
    child.start(u"unshare"_qs, {u"--mount"_qs, u"sh"_qs, u"-c"_qs,
                                u"mount --bind /dev/null \"$1\" || exit; echo hidden; shift; exec \"$@\""_qs,
                                u"sh"_qs, library, QCoreApplication::applicationFilePath(),
                                u"--child"_qs, scenario});
    if (!child.waitForStarted())
        QSKIP("no unshare here");
    QVERIFY(child.waitForFinished(kChildDeadlineMs));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    if (!output.startsWith(u"hidden\n"_qs))
        QSKIP(qPrintable(u"cannot hide the library here: "_qs + errors.trimmed()));
    QCOMPARE(child.exitCode(), kRuntimeErrorExitStatus);
    QVERIFY2(output.contains(u"report: Run-time error 48:\n\nSound library could not be loaded"_qs),
             qPrintable(output));
    QVERIFY2(errors.contains(u"sound: sound library: "_qs), qPrintable(errors));
}

int main(int argc, char *argv[])
{
    return childTestMain<TestRuntimeError>(argc, argv, runChild);
}

#include "tst_runtimeerror.moc"
