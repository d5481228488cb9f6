#include "childtest.h"
#include "fakeservices.h"
#include "form1.h"
#include "mixersound.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>

// A desktop session ends the game with SIGTERM, a terminal with SIGINT. In
// every phase of a run the signal keeps its default: the program ends at
// once, killed by it. That can only be watched from outside, so each case
// runs this test program again as a child that plays the game into a phase.

namespace {

int runChild(const QString &phase)
{
    ScriptedRandom random({0.5});
    AnsweredMessageBox box;
    MixerSound sound;
    Form1 form({random, box, sound});
    form.show();
    if (phase != u"loaded") {
        form.Command1_Click(); // "play nexusbattle.mp3" opens the output
        if (phase == u"over") {
            form.secondsLeft = 0;
            form.tim_Timer(); // the end of the hunt: "stop nexusbattle.mp3"
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}

} // namespace

class TestSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalEndsTheGame_data();
    void signalEndsTheGame();
};

void TestSignals::signalEndsTheGame_data()
{
    QTest::addColumn<QString>("phase");
    QTest::addColumn<bool>("outputOpen");
    QTest::addColumn<int>("signal");
    for (const auto &[phase, outputOpen] : {std::pair{"loaded", false}, {"running", true}, {"over", true}}) {
        QTest::addRow("%s, SIGTERM", phase) << phase << outputOpen << SIGTERM;
        QTest::addRow("%s, SIGINT", phase) << phase << outputOpen << SIGINT;
    }
}

void TestSignals::signalEndsTheGame()
{
    QFETCH(QString, phase);
    QFETCH(bool, outputOpen);
    QFETCH(int, signal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath("output.raw");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SDL_AUDIODRIVER", "disk");
    environment.insert("SDL_DISKAUDIOFILE", output);

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(dir.path());
    child.start(QCoreApplication::applicationFilePath(), {"--child", phase});
    while (!child.canReadLine())
        QVERIFY2(child.waitForReadyRead(kChildDeadlineMs), "the child never reached its phase");
    QCOMPARE(child.readLine(), QByteArray("ready\n"));
    QCOMPARE(QFile::exists(output), outputOpen);

    QVERIFY(::kill(static_cast<pid_t>(child.processId()), signal) == 0);
    QVERIFY2(child.waitForFinished(kChildDeadlineMs), "still running after the signal");
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), signal);
}

int main(int argc, char *argv[])
{
    return childTestMain<TestSignals>(argc, argv, runChild);
}

#include "tst_signals.moc"
