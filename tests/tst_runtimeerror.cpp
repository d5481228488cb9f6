#include "commandbutton.h"
#include "fakeservices.h"
#include "form1.h"
#include "picturebox.h"
#include "runtimeerror.h"

#include <QApplication>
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

int runChild(const QString &scenario)
{
    ScriptedRandom random({0.5});
    AnsweredMessageBox box;
    RecordingSound sound;
    Form1 form({random, box, sound});
    form.show();

    // Reads the error report as the player would, then dismisses it.
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto *report = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::printf("report: %s\nstate: secondsLeft=%d kills=%d\n",
                        qPrintable(report->text()), form.secondsLeft, form.kills);
            std::fflush(stdout);
            report->accept();
        }
    });
    reader.start(10);

    if (scenario == u"countdown") {
        form.secondsLeft = std::numeric_limits<std::int32_t>::min();
        form.TimeToLive->start(1);
    } else if (scenario == u"hit") {
        form.Command1->click();
        form.tim->stop();
        form.kills = std::numeric_limits<std::int32_t>::max();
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
    void overflowEndsTheProgram_data();
    void overflowEndsTheProgram();
};

void TestRuntimeError::overflowEndsTheProgram_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("state");
    QTest::newRow("countdown tick past the bottom")
        << "countdown" << "secondsLeft=-2147483648 kills=0";
    QTest::newRow("hit past the top") << "hit" << "secondsLeft=60 kills=2147483647";
}

void TestRuntimeError::overflowEndsTheProgram()
{
    QFETCH(QString, scenario);
    QFETCH(QString, state);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--child"_qs, scenario});
    QVERIFY(child.waitForFinished(20000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), kRuntimeErrorExitStatus);
    QVERIFY2(output.contains(u"report: Run-time error 6:\n\nOverflow"_qs), qPrintable(output));
    // The failing step stored nothing.
    QVERIFY2(output.contains(u"state: "_qs + state), qPrintable(output));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]));
    TestRuntimeError test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runtimeerror.moc"
