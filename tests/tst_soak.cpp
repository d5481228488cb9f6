#include "commandbutton.h"
#include "huntfixture.h"
#include "picturebox.h"
#include "randomsource.h"

#include <QSet>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <fstream>

using namespace Qt::StringLiterals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

const QString kPlayMusic = u"play nexusbattle.mp3"_s;
const QString kStopMusic = u"stop nexusbattle.mp3"_s;
const QString kPlayHit = u"play bdish.wav"_s;

constexpr int kTargets = 300;           // respawns during the hunt
constexpr int kShootEvery = 3;          // the others escape
constexpr int kRespawnsPerSecond = 5;   // 300 respawns make the 60 s
constexpr int kMemoryFrom = 100;        // respawns
constexpr int kClicksAfterTheEnd = 10;
constexpr long kMemoryLeeway = 1024 * 1024;
constexpr int kTickLimit = 200;         // no target takes this long to cross

QString huntCaption(int kills, int secondsLeft)
{
    return u"Убил ахтунгов - %1; Оставшееся время - %2 сек."_s.arg(kills).arg(secondsLeft);
}

long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = -1;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace

// A whole hunt, driven as fast as the handlers run: every third target is
// shot somewhere along its way, the others cross the field; the clock runs
// out, the end-of-hunt box is answered, targets are shot after the end, and
// the window closes. Nothing may drift, leak or grow on the way.
class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void wholeHunt();
};

void TestSoak::wholeHunt()
{
    HuntFixture hunt(fixedSeedScript(2 * kTargets + 2));
    Form1 &form = hunt.form;
    QTest::mouseClick(form.Command1, Qt::LeftButton);
    QVERIFY(form.tim->isActive());
    // The test is the clock: every tick and countdown is a direct call.
    form.tim->stop();
    form.TimeToLive->stop();

    QStringList expectedSounds{kPlayMusic};
    QStringList faults;
    QSet<int> beenInPlay;
    int hits = 0;
    int escapes = 0;
    int ticks = 0;
    long memoryAtHundred = 0;

    for (int target = 1; target <= kTargets; ++target) {
        const int index = form.targetIndex;
        const bool fromThePark = beenInPlay.contains(index);
        beenInPlay.insert(index);
        const std::size_t draws = hunt.random.taken();

        if (target % kShootEvery == 0) {
            // Far enough in to be inside the window, never at the edge.
            const int ticksBeforeShot = 10 + target % 40;
            for (int tick = 0; tick < ticksBeforeShot; ++tick)
                form.tim_Timer();
            ticks += ticksBeforeShot;
            const float left = form.quorl(index).left();
            QTest::mouseClick(&form.quorl(index), Qt::LeftButton);
            ++hits;
            expectedSounds << kPlayHit;
            if (form.quorl(Form1::kHitPicture).left() != left)
                faults << u"target %1: splatter not where the target was shot"_s.arg(target);
        } else {
            // 68 ticks from the design place at -60 points, 71 from the park at -90.
            const int crossing = fromThePark ? 71 : 68;
            int took = 0;
            while (hunt.random.taken() == draws && took < kTickLimit) {
                form.tim_Timer();
                ++took;
            }
            ticks += took;
            ++escapes;
            if (took != crossing)
                faults << u"target %1 crossed in %2 ticks, not %3"_s.arg(target).arg(took).arg(crossing);
        }

        if (hunt.random.taken() != draws + 2)
            faults << u"target %1: %2 draws at its respawn"_s.arg(target).arg(hunt.random.taken() - draws);
        if (!form.quorl(form.targetIndex).isVisible() || form.quorl(Form1::kHitPicture).isVisible())
            faults << u"target %1: wrong boxes shown after the respawn"_s.arg(target);
        if (target % kRespawnsPerSecond == 0)
            form.Timetolive_Timer();
        if (target == kMemoryFrom)
            memoryAtHundred = residentBytes();
        if (faults.size() > 5)
            break;
    }
    QCOMPARE(faults, QStringList());
    QCOMPARE(hits, kTargets / kShootEvery);
    QCOMPARE(form.kills, hits);
    QCOMPARE(form.secondsLeft, 0);
    QVERIFY(ticks > 10000);
    QVERIFY(hunt.box.shown.empty());

    // The end tick: the box is answered, the music stops, the tick finishes.
    bool timActiveUnderTheBox = true;
    hunt.box.whileOpen = [&] { timActiveUnderTheBox = form.tim->isActive(); };
    form.tim_Timer();
    expectedSounds << kStopMusic;
    QCOMPARE(hunt.box.shown.size(), 1u);
    QCOMPARE(hunt.box.shown[0].prompt,
             u"Тебе удалось замочить %1 Горячих Антарктидских Парней"_s.arg(hits));
    QCOMPARE(hunt.box.shown[0].title, u"Конец охоты"_s);
    QVERIFY(!timActiveUnderTheBox);
    const QString lastCaption = form.windowTitle();
    QCOMPARE(lastCaption, huntCaption(hits, 0));

    // After the end: the clock runs on, shots still count, nothing else moves.
    for (int click = 0; click < kClicksAfterTheEnd; ++click) {
        form.Timetolive_Timer();
        form.quorl_Click(form.targetIndex);
        expectedSounds << kPlayHit;
    }
    QCOMPARE(form.kills, hits + kClicksAfterTheEnd);
    QCOMPARE(form.secondsLeft, -kClicksAfterTheEnd);
    QCOMPARE(form.windowTitle(), lastCaption);
    QCOMPARE(hunt.box.shown.size(), 1u);
    QVERIFY(!form.tim->isActive());
    const long memoryAtEnd = residentBytes();

    QVERIFY(form.close());
    expectedSounds << kStopMusic;
    QCOMPARE(hunt.sound.commands, expectedSounds);

    std::printf("soak: %d ticks, %d hits, %d escapes; resident %ld kB after %d respawns, %ld kB at the end\n",
                ticks, hits, escapes, memoryAtHundred / 1024, kMemoryFrom, memoryAtEnd / 1024);
    // Under the address sanitizer resident memory says nothing about the game.
    if constexpr (!kAddressSanitizer)
        QVERIFY2(std::labs(memoryAtEnd - memoryAtHundred) < kMemoryLeeway,
                 qPrintable(u"resident memory went from %1 kB to %2 kB"_s.arg(memoryAtHundred / 1024)
                                .arg(memoryAtEnd / 1024)));
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
