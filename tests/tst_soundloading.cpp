#include "fakeservices.h"
#include "form1.h"
#include "mixersound.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

bool sdlMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libSDL2");
}

} // namespace

// SDL2_mixer and the libraries behind it would be the longest step of
// start-up; the window comes up without them and the first sound command
// brings them in.
class TestSoundLoading : public QObject
{
    Q_OBJECT

private slots:
    void mixerLoadsAtTheFirstCommand();
};

void TestSoundLoading::mixerLoadsAtTheFirstCommand()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    QVERIFY(QDir::setCurrent(empty.path()));

    ScriptedRandom random({0.5});
    AnsweredMessageBox box;
    MixerSound sound;
    Form1 form({random, box, sound});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY2(!sdlMapped(), "SDL was loaded before any sound command");

    // The music file is missing: the command fails quietly, but only after
    // the mixer has been loaded to play it.
    form.Command1_Click();
    QVERIFY(sdlMapped());
    QVERIFY(form.tim->isActive());
    QVERIFY(form.close());
}

QTEST_MAIN(TestSoundLoading)
#include "tst_soundloading.moc"
