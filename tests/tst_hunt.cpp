/*
 * Plays the hunt on a Form1 built on scripted services. It checks target positions, kills,
 * captions, random draws, sound commands and end-of-hunt boxes against worked numbers. Most tests
 * call the form's handlers (Command1_Click, tim_Timer, Timetolive_Timer, quorl_Click) directly, so
 * one call is one step, and some stop the timers so that only the test moves the game; others send
 * real mouse and key events. ScriptedRandom repeats its script, so a one-value script draws the
 * same target and row at every respawn. A respawn is seen through refreshCount, which tests reset
 * before the step they watch.
 */
#include "commandbutton.h"
#include "huntfixture.h"
#include "mixersound.h"
#include "picturebox.h"
#include "numeric.h"
#include "randomsource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The exact command strings the recorder is compared against.
const QString kPlayMusic = u"play nexusbattle.mp3"_s;
const QString kStopMusic = u"stop nexusbattle.mp3"_s;
const QString kPlayHit = u"play bdish.wav"_s;
// The window title before the first tick rewrites it.
const QString kDesignCaption = u"Детище Ж519-го :)"_s;

// The two arg calls fill %1 with the kills and %2 with the seconds, in that order; each tick is
// expected to set exactly this text.
QString huntCaption(int kills, int secondsLeft)
{
    return u"Убил ахтунгов - %1; Оставшееся время - %2 сек."_s.arg(kills).arg(secondsLeft);
}

// The picture in play: targetIndex picks it among the form's quorl pictures.
PictureBox &target(Form1 &form)
{
    return form.quorl(form.targetIndex);
}

// Counts the repaints of the window and lets a test look inside them.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QWidget *window)
        : m_window(window)
    {
        // The filter sees the window's own paint events before the window handles them.
        window->installEventFilter(this);
    }

    int paints = 0;
    std::function<void()> onPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint) {
            ++paints;
            if (onPaint)
                onPaint();
        }
        // Returning false lets each paint go ahead, so counting never changes what is drawn.
        return false;
    }

private:
    QWidget *m_window;
};

// Runs movement ticks until the target in play is replaced; returns how
// many ticks that took.
int ticksUntilRespawn(Form1 &form, int limit = 200)
{
    // Reset first so that the first tick leaving it nonzero is the one that replaced the target.
    form.refreshCount = 0;
    for (int tick = 1; tick <= limit; ++tick) {
        form.tim_Timer();
        if (form.refreshCount != 0)
            return tick;
    }
    // -1 when no respawn came within limit ticks, which fails any comparison with a tick count.
    return -1;
}

} // namespace

class TestHunt : public QObject
{
    Q_OBJECT

private slots:
    void start();
    void hiddenButtonTakesNoPress();
    void firstTick();
    void crossing_data();
    void crossing();
    void escapeCountsNothing();
    void hitOnAnUnmovedTarget();
    void splatterHoldsTheThread();
    void sameTargetDrawnAgain();
    void respawnDrawsRowThenTarget();
    void drawsDoNotDependOnPlay();
    void composedTexts_data();
    void composedTexts();
    void endTick_data();
    void endTick();
    void afterTheEnd();
    void realEndOfHuntBox_data();
    void realEndOfHuntBox();
    void clickOnAnyElement_data();
    void clickOnAnyElement();
    void close_data();
    void close();
    void badSoundFiles_data();
    void badSoundFiles();
};

void TestHunt::start()
{
    HuntFixture hunt({0.5});
    Form1 &form = hunt.form;
    bool timerRanDuringPlay = true;
    // Captured when the music command is issued, to show whether the timers were started before or
    // after it.
    hunt.sound.onCommand = [&](const QString &) {
        timerRanDuringPlay = form.tim->isActive() || form.TimeToLive->isActive();
    };
    // A real click, so the path from the button to its handler is exercised too.
    QTest::mouseClick(form.Command1, Qt::LeftButton);

    QCOMPARE(hunt.sound.commands, QStringList{kPlayMusic});
    QVERIFY2(!timerRanDuringPlay, "timers enabled before the music command returned");
    QVERIFY(form.tim->isActive());
    QVERIFY(form.TimeToLive->isActive());
    QVERIFY(!form.Command1->isVisible());
    // The target drawn at load, at its design place until the first tick.
    QCOMPARE(form.targetIndex, 2);
    // Only picture 2 shows; the range includes the hit picture, which stays hidden.
    for (int index = 0; index <= Form1::kHitPicture; ++index)
        QCOMPARE(form.quorl(index).isVisible(), index == 2);
    QCOMPARE(target(form).left(), -60.0f);
    QCOMPARE(target(form).top(), 66.0f);
    QCOMPARE(form.secondsLeft, 60);
    QCOMPARE(form.windowTitle(), kDesignCaption);
}

void TestHunt::hiddenButtonTakesNoPress()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    // Taken while the button shows; the second click lands where it was.
    const QPoint buttonCentre = form.Command1->geometry().center();
    // Focused so that Space and Return would press it if a hidden button still took keys.
    form.Command1->setFocus();
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, buttonCentre);
    QCOMPARE(hunt.sound.commands, QStringList{kPlayMusic});
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, buttonCentre);
    QTest::keyClick(form.windowHandle(), Qt::Key_Space);
    QTest::keyClick(form.windowHandle(), Qt::Key_Return);
    QCOMPARE(hunt.sound.commands, QStringList{kPlayMusic});
    QVERIFY(!form.Command1->isVisible());
}

void TestHunt::firstTick()
{
    HuntFixture hunt({0.5});
    Form1 &form = hunt.form;
    form.Command1_Click();
    form.tim_Timer();
    // Script 0.5 gives row 0.5 × 290 = 145; one tick moves the target from -60 to -50 and onto
    // that row.
    QCOMPARE(target(form).top(), 145.0f);
    QCOMPARE(target(form).left(), -50.0f);
    QCOMPARE(form.windowTitle(), huntCaption(0, 60));
}

void TestHunt::crossing_data()
{
    QTest::addColumn<bool>("fromThePark");
    QTest::addColumn<float>("enters");
    QTest::addColumn<int>("ticks");
    // From the design place, -60 + 10 × 67 = 610 after 68 positions.
    QTest::newRow("first time in play, from its design place") << false << -60.0f << 68;
    // From the park, -90 + 10 × 70 = 610 after 71 positions.
    QTest::newRow("again in play, from the park") << true << -90.0f << 71;
}

void TestHunt::crossing()
{
    QFETCH(bool, fromThePark);
    QFETCH(float, enters);
    QFETCH(int, ticks);
    HuntFixture hunt({0.5}); // always target 2 on row 145
    Form1 &form = hunt.form;
    form.Command1_Click();
    // Lets the first target escape; the same target is drawn again and returns from the park.
    if (fromThePark)
        QCOMPARE(ticksUntilRespawn(form), 68);
    QCOMPARE(target(form).left(), enters);

    // The starting position counts as the first, so ticks - 1 steps follow.
    for (int tick = 1; tick < ticks; ++tick)
        form.tim_Timer();
    QCOMPARE(target(form).left(), enters + 10.0f * float(ticks - 1));
    QCOMPARE(target(form).left(), 610.0f);
    // In the park case 501 is left from the escape; reaching 610 itself has not yet replaced
    // anything.
    QCOMPARE(form.refreshCount, fromThePark ? 501 : 0);

    form.refreshCount = 0;
    form.tim_Timer();
    // The step past 610 replaces the target and leaves the hit picture at 620, one step further.
    QCOMPARE(form.refreshCount, 501);
    QCOMPARE(form.quorl(Form1::kHitPicture).left(), 620.0f);
}

void TestHunt::escapeCountsNothing()
{
    HuntFixture hunt({0.5, 0.2});
    Form1 &form = hunt.form;
    form.Command1_Click();
    // The row in play before the escape, 0.2 × 290 = 58 here; the hidden hit picture is expected
    // on it.
    const int row = form.targetTop;
    QCOMPARE(ticksUntilRespawn(form), 68);
    PictureBox &hit = form.quorl(Form1::kHitPicture);
    // One step past the last place, 610, that the target reached.
    QCOMPARE(hit.left(), 620.0f);
    QCOMPARE(hit.top(), float(row));
    QVERIFY(!hit.isVisible());
    // Right of the field: nothing of the splatter shows.
    QVERIFY(!hit.geometry().intersects(form.rect()));
    // An escape adds no kill, no hit sound and no caption change.
    QCOMPARE(form.kills, 0);
    QCOMPARE(hunt.sound.commands, QStringList{kPlayMusic});
    QCOMPARE(form.windowTitle(), huntCaption(0, 60));
}

void TestHunt::hitOnAnUnmovedTarget()
{
    // Load draws target 2 and row 145 from the first two values, leaving 0.5 and 0.9 for the
    // respawn.
    HuntFixture hunt({0.5, 0.5, 0.5, 0.9});
    Form1 &form = hunt.form;
    form.Command1_Click();
    PictureBox &outgoing = target(form);
    QCOMPARE(form.targetTop, 145);
    // In the picture's own coordinates, before any tick has moved it.
    QTest::mouseClick(&outgoing, Qt::LeftButton, {}, QPoint(85, 45));

    QCOMPARE(form.kills, 1);
    QCOMPARE(hunt.sound.commands, (QStringList{kPlayMusic, kPlayHit}));
    // Set by the respawn the hit caused.
    QCOMPARE(form.refreshCount, 501);
    PictureBox &hit = form.quorl(Form1::kHitPicture);
    // The splatter takes the target's left edge but the row in play, not
    // the design top edge the target still stands at.
    QCOMPARE(hit.left(), -60.0f);
    QCOMPARE(hit.top(), 145.0f);
    QCOMPARE(outgoing.top(), 66.0f);
    QVERIFY(!hit.isVisible());
    QVERIFY(!outgoing.isVisible());
    // The hit target is parked left of the field, the place it re-enters from when drawn again.
    QCOMPARE(outgoing.left(), -90.0f);
    // Row 0.5 * 290 = 145 then target 0.9 * 4 = 3.6 -> 4, shown at its design place.
    QCOMPARE(form.targetTop, 145);
    QCOMPARE(form.targetIndex, 4);
    QVERIFY(target(form).isVisible());
    QCOMPARE(target(form).left(), -60.0f);
    QCOMPARE(target(form).top(), 132.0f);
    // The caption shows the hit only at the next tick.
    QCOMPARE(form.windowTitle(), kDesignCaption);
    form.tim_Timer();
    QCOMPARE(form.windowTitle(), huntCaption(1, 60));
}

void TestHunt::splatterHoldsTheThread()
{
    HuntFixture hunt({0.5});
    Form1 &form = hunt.form;
    form.Command1_Click();
    // Thirty ticks put the target at -60 + 10 × 30 = 240, inside the field.
    for (int tick = 0; tick < 30; ++tick)
        form.tim_Timer();
    const float left = target(form).left();

    bool postedEventRan = false;
    // Posted now, it can run only when the event loop turns, so it shows whether any turn happens
    // during the splatter.
    QTimer::singleShot(0, [&] { postedEventRan = true; });
    const int countdownBefore = form.secondsLeft;

    PaintWatcher watcher(&form);
    QStringList faults;
    // Every repaint must show the splatter where the target was, no target, and no posted event
    // run before it.
    watcher.onPaint = [&] {
        PictureBox &hit = form.quorl(Form1::kHitPicture);
        if (!hit.isVisible() || hit.left() != left || hit.top() != 145.0f)
            faults << u"splatter not in the target's place"_s;
        for (int index = 0; index < Form1::kHitPicture; ++index)
            if (form.quorl(index).isVisible())
                faults << u"target %1 shown"_s.arg(index);
        if (postedEventRan)
            faults << u"an event ran between repaints"_s;
    };
    // A real click, so the repaints come from inside the click's handling.
    QTest::mouseClick(&target(form), Qt::LeftButton);
    watcher.onPaint = nullptr;

    // Five hundred paints, back to back, while refreshCount reaches 501 and the countdown does not
    // move.
    QCOMPARE(watcher.paints, 500);
    QCOMPARE(faults.value(0), QString());
    QCOMPARE(form.refreshCount, 501);
    QCOMPARE(form.secondsLeft, countdownBefore);
    QVERIFY(!postedEventRan);
    // Only when the test turns the loop does the posted timer run.
    QCoreApplication::processEvents();
    QVERIFY(postedEventRan);
}

void TestHunt::sameTargetDrawnAgain()
{
    HuntFixture hunt({0.5, 0.5, 0.3, 0.5});
    Form1 &form = hunt.form;
    form.Command1_Click();
    for (int tick = 0; tick < 5; ++tick)
        form.tim_Timer();
    QCOMPARE(target(form).top(), 145.0f);
    form.quorl_Click(2);
    // Row 0.3 * 290 = 87, target 0.5 * 4 = 2 again: back at once, parked.
    QCOMPARE(form.targetIndex, 2);
    QCOMPARE(form.targetTop, 87);
    QVERIFY(target(form).isVisible());
    // Parked at -90 but still at the old top 145; the new row 87 is taken only at the next tick,
    // which shows -80 and 87.
    QCOMPARE(target(form).left(), -90.0f);
    QCOMPARE(target(form).top(), 145.0f);
    QVERIFY(!target(form).geometry().intersects(form.rect()));
    form.tim_Timer();
    QCOMPARE(target(form).left(), -80.0f);
    QCOMPARE(target(form).top(), 87.0f);
}

void TestHunt::respawnDrawsRowThenTarget()
{
    // Load: target 0.9 × 4 = 3.6 → 4, row 0.5 × 290 = 145; respawn: row 0.2 × 290 = 58, target 0.6
    // × 4 = 2.4 → 2. Drawn the other way round, the numbers would differ.
    HuntFixture hunt({0.9, 0.5, 0.2, 0.6});
    Form1 &form = hunt.form;
    QCOMPARE(form.targetIndex, 4);
    QCOMPARE(form.targetTop, 145);
    form.Command1_Click();
    form.quorl_Click(4);
    QCOMPARE(form.targetTop, 58);
    QCOMPARE(form.targetIndex, 2);
    // Two draws at load and two at the respawn.
    QCOMPARE(hunt.random.taken(), 4u);
}

// The k-th target and its row depend only on how many respawns came
// before, whether the player hits or lets them escape.
void TestHunt::drawsDoNotDependOnPlay()
{
    // Enough for the 2 + 2 × 12 = 26 draws that twelve respawns take.
    const std::vector<double> script = fixedSeedScript(64);
    using Draw = std::pair<int, int>;
    const auto play = [&](bool hitEveryTarget) {
        HuntFixture hunt(script);
        Form1 &form = hunt.form;
        form.Command1_Click();
        std::vector<Draw> draws{{form.targetIndex, form.targetTop}};
        for (int respawn = 1; respawn <= 12; ++respawn) {
            if (hitEveryTarget)
                form.quorl_Click(form.targetIndex);
            else
                ticksUntilRespawn(form);
            draws.emplace_back(form.targetIndex, form.targetTop);
            // Each respawn must take exactly two values; otherwise the empty result makes the size
            // check fail.
            if (hunt.random.taken() != std::size_t(2 + 2 * respawn))
                return std::vector<Draw>{};
        }
        return draws;
    };
    const std::vector<Draw> hits = play(true);
    const std::vector<Draw> escapes = play(false);
    QCOMPARE(hits.size(), 13u);
    // Hitting and escaping must yield the same thirteen target and row pairs.
    QVERIFY(hits == escapes);
    // Load draws the target then the row; a respawn the row then the target.
    QCOMPARE(hits[0], Draw(roundToInt32(script[0] * 4), roundToInt32(script[1] * 290)));
    QCOMPARE(hits[1], Draw(roundToInt32(script[3] * 4), roundToInt32(script[2] * 290)));
}

void TestHunt::composedTexts_data()
{
    QTest::addColumn<int>("kills");
    QTest::addColumn<int>("secondsLeft");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::newRow("start of the hunt") << 0 << 60 << u"Убил ахтунгов - 0; Оставшееся время - 60 сек."_s << QString();
    // A negative count is shown as it is, and a tick at zero or below shows the end box.
    QTest::newRow("below zero") << 5 << -3 << u"Убил ахтунгов - 5; Оставшееся время - -3 сек."_s
                                << u"Тебе удалось замочить 5 Горячих Антарктидских Парней"_s;
    QTest::newRow("no hits, at the end") << 0 << 0 << u"Убил ахтунгов - 0; Оставшееся время - 0 сек."_s
                                         << u"Тебе удалось замочить 0 Горячих Антарктидских Парней"_s;
}

void TestHunt::composedTexts()
{
    QFETCH(int, kills);
    QFETCH(int, secondsLeft);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    HuntFixture hunt;
    Form1 &form = hunt.form;
    form.Command1_Click();
    form.kills = kills;
    form.secondsLeft = secondsLeft;
    // One tick composes both texts from the values set just before it.
    form.tim_Timer();
    QCOMPARE(form.windowTitle(), caption);
    if (message.isEmpty()) {
        QVERIFY(hunt.box.shown.empty());
    } else {
        QCOMPARE(hunt.box.shown.size(), 1u);
        QCOMPARE(hunt.box.shown[0].prompt, message);
        QCOMPARE(hunt.box.shown[0].title, u"Конец охоты"_s);
        QCOMPARE(hunt.box.shown[0].style, 64);
    }
}

void TestHunt::endTick_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<int>("countdownsWhileOpen");
    QTest::addColumn<bool>("replaced");
    // After the hit, the target returns from -90; ten ticks put it at -90 + 100 = 10, far from the
    // edge.
    QTest::newRow("box dismissed at once") << 10 << 0 << false;
    QTest::newRow("countdown ran while the box was open") << 10 << 3 << false;
    // Seventy ticks reach -90 + 700 = 610, so the end tick's step replaces the target.
    QTest::newRow("last step reaches the edge") << 70 << 0 << true;
}

void TestHunt::endTick()
{
    QFETCH(int, ticksBefore);
    QFETCH(int, countdownsWhileOpen);
    QFETCH(bool, replaced);
    HuntFixture hunt({0.5});
    Form1 &form = hunt.form;
    form.Command1_Click();
    // Fifty-nine seconds leave one; the countdown just before the end tick reaches zero.
    for (int second = 0; second < 59; ++second)
        form.Timetolive_Timer();
    for (int tick = 0; tick < 10; ++tick)
        form.tim_Timer();
    form.quorl_Click(form.targetIndex);
    // The same target comes back from the park at -90 points.
    for (int tick = 0; tick < ticksBefore; ++tick)
        form.tim_Timer();
    const float leftBefore = target(form).left();
    QCOMPARE(form.windowTitle(), huntCaption(1, 1));
    form.Timetolive_Timer();

    struct AtTheBox
    {
        bool timActive;
        bool countdownActive;
        QString caption;
        QStringList sounds;
    } atTheBox{};
    // Runs while the box is open: it records the state the box was shown over, then fires the
    // countdown as though its timer ran meanwhile.
    hunt.box.whileOpen = [&] {
        atTheBox = {form.tim->isActive(), form.TimeToLive->isActive(), form.windowTitle(),
                    hunt.sound.commands};
        for (int i = 0; i < countdownsWhileOpen; ++i)
            form.Timetolive_Timer();
    };
    // Reset so that 501 afterwards can only come from this tick's own step.
    form.refreshCount = 0;
    form.tim_Timer();

    QCOMPARE(hunt.box.shown.size(), 1u);
    QCOMPARE(hunt.box.shown[0].prompt, u"Тебе удалось замочить 1 Горячих Антарктидских Парней"_s);
    QVERIFY2(!atTheBox.timActive, "the movement timer still ran under the box");
    QVERIFY(atTheBox.countdownActive);
    QCOMPARE(atTheBox.caption, huntCaption(1, 1));
    QCOMPARE(atTheBox.sounds, (QStringList{kPlayMusic, kPlayHit}));
    // The music stops only after the box has been dismissed.
    QCOMPARE(hunt.sound.commands, (QStringList{kPlayMusic, kPlayHit, kStopMusic}));
    // The tick then finishes its work.
    QCOMPARE(form.windowTitle(), huntCaption(1, -countdownsWhileOpen));
    QCOMPARE(form.refreshCount, replaced ? 501 : 0);
    if (!replaced)
        QCOMPARE(target(form).left(), leftBefore + 10.0f);
    // Movement stays off after the end while the countdown keeps running.
    QVERIFY(!form.tim->isActive());
    QVERIFY(form.TimeToLive->isActive());
}

void TestHunt::afterTheEnd()
{
    HuntFixture hunt({0.5, 0.1});
    Form1 &form = hunt.form;
    form.Command1_Click();
    form.TimeToLive->stop(); // the test runs the countdown
    form.secondsLeft = 0;
    // The end tick, with no seconds left, shows the one box.
    form.tim_Timer();
    const QString lastCaption = form.windowTitle();
    QCOMPARE(lastCaption, huntCaption(0, 0));

    // Five more seconds take the count to -5, yet neither the caption nor the box may change.
    for (int second = 0; second < 5; ++second)
        form.Timetolive_Timer();
    // A hit after the end still counts and sounds.
    QTest::mouseClick(&target(form), Qt::LeftButton);
    QCOMPARE(form.kills, 1);
    QCOMPARE(hunt.sound.commands.last(), kPlayHit);
    // The new target comes in at its design place and stays there.
    QVERIFY(target(form).isVisible());
    const QPointF standing(target(form).left(), target(form).top());
    // The loop runs for 50 ms with movement off, so the new target must not move.
    QTest::qWait(50);
    QCOMPARE(QPointF(target(form).left(), target(form).top()), standing);
    QCOMPARE(form.secondsLeft, -5);
    QCOMPARE(form.windowTitle(), lastCaption);
    QCOMPARE(hunt.box.shown.size(), 1u);
}

void TestHunt::realEndOfHuntBox_data()
{
    QTest::addColumn<bool>("otherWindowActive");
    QTest::newRow("game window active") << false;
    QTest::newRow("another window active") << true;
}

// The box the player really meets: read and dismissed with a click on its
// one button, as a player would.
void TestHunt::realEndOfHuntBox()
{
    QFETCH(bool, otherWindowActive);
    ScriptedRandom random({0.5});
    QtMessageBox box;
    RecordingSound sound;
    Form1 form({random, box, sound});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A second top-level window; when it is active, the box must still belong to the game window.
    QWidget other;
    if (otherWindowActive) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    form.Command1_Click();
    // The test runs the one tick; the countdown would change the caption.
    form.tim->stop();
    form.TimeToLive->stop();
    form.kills = 3;
    form.secondsLeft = 0;

    struct Seen
    {
        bool open = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        QList<QMessageBox::StandardButton> buttons;
        QWidget *owner = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QStringList sounds;
    } seen;
    // Posted before the tick, it runs inside the box's own event loop, records what the box shows,
    // then clicks OK.
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!shown)
            return;
        seen.open = true;
        seen.icon = shown->icon();
        seen.title = shown->windowTitle();
        seen.text = shown->text();
        for (QAbstractButton *button : shown->buttons())
            seen.buttons << shown->standardButton(button);
        seen.owner = shown->parentWidget();
        seen.modality = shown->windowModality();
        seen.sounds = sound.commands;
        QTest::mouseClick(shown->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // Returns only once the box is dismissed.
    form.tim_Timer();

    QVERIFY2(seen.open, "no modal box was shown");
    QCOMPARE(seen.icon, QMessageBox::Information);
    QCOMPARE(seen.title, u"Конец охоты"_s);
    QCOMPARE(seen.text, u"Тебе удалось замочить 3 Горячих Антарктидских Парней"_s);
    QCOMPARE(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(seen.owner, &form);
    QVERIFY(seen.modality != Qt::NonModal);
    // The music still plays while the box is open.
    QCOMPARE(seen.sounds, QStringList{kPlayMusic});
    // Dismissed: the tick went on past the box.
    QCOMPARE(sound.commands, (QStringList{kPlayMusic, kStopMusic}));
    QCOMPARE(form.windowTitle(), huntCaption(3, 0));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestHunt::clickOnAnyElement_data()
{
    QTest::addColumn<bool>("onHitPicture");
    QTest::newRow("target in play") << false;
    QTest::newRow("hit picture") << true;
}

// Whichever element a click reaches, it is one hit: one sound, one respawn,
// one more in the count.
void TestHunt::clickOnAnyElement()
{
    QFETCH(bool, onHitPicture);
    HuntFixture hunt({0.5});
    Form1 &form = hunt.form;
    form.Command1_Click();
    // Movement is stopped so the hit picture stays where the test puts it.
    form.tim->stop();
    PictureBox &clicked = onHitPicture ? form.quorl(Form1::kHitPicture) : target(form);
    if (onHitPicture) {
        // As though a click reached it while it stood in the field alone.
        target(form).hide();
        clicked.setLeft(300.0f);
        clicked.setTop(100.0f);
        clicked.show();
    }
    // A hit must take exactly two more values, row and target.
    const std::size_t drawn = hunt.random.taken();

    QTest::mouseClick(&clicked, Qt::LeftButton);
    QCOMPARE(form.kills, 1);
    QCOMPARE(hunt.sound.commands, (QStringList{kPlayMusic, kPlayHit}));
    QCOMPARE(form.refreshCount, 501);
    QCOMPARE(hunt.random.taken(), drawn + 2);
    QVERIFY(!form.quorl(Form1::kHitPicture).isVisible());
    QVERIFY(target(form).isVisible());
}

void TestHunt::close_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<QStringList>("sounds");
    QTest::newRow("before the start") << 0 << QStringList{kStopMusic};
    QTest::newRow("during the hunt") << 1 << QStringList{kPlayMusic, kStopMusic};
    // After the end the music was already stopped once; closing stops it again.
    QTest::newRow("after the end") << 2 << QStringList{kPlayMusic, kStopMusic, kStopMusic};
}

void TestHunt::close()
{
    QFETCH(int, phase);
    QFETCH(QStringList, sounds);
    HuntFixture hunt;
    Form1 &form = hunt.form;
    if (phase >= 1)
        form.Command1_Click();
    if (phase >= 2) {
        form.secondsLeft = 0;
        form.tim_Timer();
    }
    // Boxes shown so far; closing must add none.
    const std::size_t boxes = hunt.box.shown.size();
    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QCOMPARE(hunt.sound.commands, sounds);
    QCOMPARE(hunt.box.shown.size(), boxes);
}

// Whatever lies in the working directory under the two sound names, every
// handler still does all its steps.
void TestHunt::badSoundFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("directory");
    // A null array writes no file at all.
    QTest::newRow("missing") << QByteArray() << false;
    // Empty but not null, so a zero-length file is written.
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("random bytes") << QByteArray::fromHex("ffe3a1c45d0011beef42ffe3a1c4") << false;
    QTest::newRow("text") << QByteArray("not a sound at all\n") << false;
    QTest::newRow("directories") << QByteArray() << true;
}

void TestHunt::badSoundFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, directory);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"nexusbattle.mp3", "bdish.wav"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        if (directory) {
            QVERIFY(QDir().mkdir(path));
        } else if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    {
        ScriptedRandom random({0.5});
        AnsweredMessageBox box;
        // MixerSound instead of the recorder, so these files go through it.
        MixerSound sound;
        Form1 form({random, box, sound});
        form.show();
        form.Command1_Click();
        QVERIFY(form.tim->isActive());
        QVERIFY(form.TimeToLive->isActive());
        QVERIFY(!form.Command1->isVisible());
        form.tim_Timer();
        QCOMPARE(target(form).left(), -50.0f);
        form.quorl_Click(form.targetIndex);
        QCOMPARE(form.kills, 1);
        QCOMPARE(form.refreshCount, 501);
        form.secondsLeft = 0;
        form.tim_Timer();
        QCOMPARE(box.shown.size(), 1u);
        QVERIFY(!form.tim->isActive());
        QVERIFY(form.close());
    }
    QVERIFY(QDir::setCurrent(previous));
}

QTEST_MAIN(TestHunt)
#include "tst_hunt.moc"
