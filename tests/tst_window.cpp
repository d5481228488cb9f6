/*
 * Checks the hunt window as the player first meets it: its frame, cursor, the order and places of
 * its controls, the start button, the background, the random draws at load, the one-second
 * countdown and element lookup. Each test builds a fresh HuntFixture, whose form is already
 * loaded; the values passed to it are the uniform draws the form takes in turn. The fixture's
 * sound and box members record what the form asked of them, so an empty record shows a step played
 * or showed nothing. Timer handlers are called directly rather than left to run, so each tick is
 * counted exactly.
 */
#include "commandbutton.h"
#include "huntfixture.h"
#include "picturebox.h"
#include "runtimeerror.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTimer>

#include <limits>

using namespace Qt::StringLiterals;

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void openingState();
    void frame();
    void pointerIsTheSight();
    void creationOrder();
    void designPlaces_data();
    void designPlaces();
    void startButton();
    void tabOrder();
    void edgesReadBackAsSet_data();
    void edgesReadBackAsSet();
    void background();
    void startedHuntShowsATarget();
    void loadDraws_data();
    void loadDraws();
    void countdown();
    void countdownOverflowKeepsTheClock();
    void elementLookup_data();
    void elementLookup();
    void backgroundClickChangesNothing();
};

void TestWindow::openingState()
{
    // The two draws are taken at load, so after construction the form has consumed them and is
    // still waiting for the player.
    HuntFixture hunt({0.9, 0.5});
    Form1 &form = hunt.form;
    QCOMPARE(form.windowTitle(), u"Детище Ж519-го :)"_s);
    // The length check also fails if the Cyrillic title was read in another encoding, since that
    // changes the number of UTF-16 units.
    QCOMPARE(form.windowTitle().size(), 17);
    QVERIFY(form.Command1->isVisible());
    QVERIFY(form.Command1->isEnabled());
    // Every picture box, the five targets and the hit picture at kHitPicture, starts hidden.
    for (int index = 0; index <= Form1::kHitPicture; ++index)
        QVERIFY2(!form.quorl(index).isVisible(), qPrintable(QString::number(index)));
    QVERIFY(!form.tim->isActive());
    QVERIFY(!form.TimeToLive->isActive());
    QCOMPARE(form.tim->interval(), 10);
    QCOMPARE(form.TimeToLive->interval(), 1000);
    QCOMPARE(form.tim->timerType(), Qt::PreciseTimer);
    QCOMPARE(form.secondsLeft, 60);
    QCOMPARE(form.kills, 0);
    QCOMPARE(form.refreshCount, 0);
    QVERIFY(hunt.sound.commands.isEmpty());
    QVERIFY(hunt.box.shown.empty());
}

void TestWindow::frame()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    // Minimum and maximum equal to the size make the window fixed, matching the missing minimize
    // and maximize hints below.
    QCOMPARE(form.size(), QSize(817, 504));
    QCOMPARE(form.minimumSize(), QSize(817, 504));
    QCOMPARE(form.maximumSize(), QSize(817, 504));
    const Qt::WindowFlags flags = form.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.cursor().shape(), Qt::BitmapCursor);
    const QPixmap sight = form.cursor().pixmap();
    // The hot spot is the pixmap's centre, so the click lands where the sight's cross meets.
    QCOMPARE(form.cursor().hotSpot(), QPoint(sight.width() / 2, sight.height() / 2));

    // Centred on the screen, up to the frame that the platform adds.
    const QPoint offCentre = form.frameGeometry().center() - form.screen()->availableGeometry().center();
    // The four-pixel allowance absorbs the rounding of an odd frame size and any uneven
    // decoration.
    QVERIFY2(std::abs(offCentre.x()) <= 4 && std::abs(offCentre.y()) <= 4,
             qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));
}

// The sight is drawn in partial transparency; the icon's 8-bit images are
// only a dotted trace of it, every dot opaque.
void TestWindow::pointerIsTheSight()
{
    HuntFixture hunt;
    const QCursor pointer = hunt.form.cursor();
    const QImage sight = pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(sight.size(), QSize(32, 32));
    QCOMPARE(pointer.hotSpot(), QPoint(16, 16));
    int partlyTransparent = 0;
    for (int y = 0; y < sight.height(); ++y) {
        for (int x = 0; x < sight.width(); ++x) {
            const int alpha = qAlpha(sight.pixel(x, y));
            // Fully clear and fully opaque pixels are not counted; only blended ones are, which a
            // 1-bit or dotted trace would not produce.
            partlyTransparent += alpha > 0 && alpha < 255;
        }
    }
    QVERIFY2(partlyTransparent > 100, qPrintable(QString::number(partlyTransparent)));
    const int crossing = qAlpha(sight.pixel(16, 16));
    // The crossing pixel is about half opaque, 135 give or take 22.
    QVERIFY2(crossing >= 113 && crossing <= 157, qPrintable(QString::number(crossing)));
}

// Creation order is the order of the window description.
void TestWindow::creationOrder()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    QList<QObject *> controls;
    for (QObject *child : form.children())
        if (qobject_cast<QTimer *>(child) || qobject_cast<PictureBox *>(child)
            || qobject_cast<CommandButton *>(child))
            controls << child;
    // Timers, picture boxes and the button are filtered out of all children, so other helper
    // objects do not disturb the order.
    const QList<QObject *> expected = {form.TimeToLive, &form.quorl(5), &form.quorl(4),
                                       &form.quorl(3), &form.quorl(2), &form.quorl(1),
                                       form.tim, form.Command1, &form.quorl(0)};
    QCOMPARE(controls, expected);
    // The index a box reports matches its slot, even though the boxes were created from 5 down to
    // 1.
    for (int index = 0; index <= Form1::kHitPicture; ++index)
        QCOMPARE(form.quorl(index).index(), index);
}

void TestWindow::designPlaces_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<float>("topPoints");
    QTest::addColumn<int>("topPixels");
    // Tops in points map to pixels at four pixels per three points: 6 gives 8, 102 gives 136, 168
    // gives 224.
    QTest::newRow("target 0") << 0 << 6.0f << 8;
    QTest::newRow("target 1") << 1 << 36.0f << 48;
    QTest::newRow("target 2") << 2 << 66.0f << 88;
    QTest::newRow("target 3") << 3 << 102.0f << 136;
    QTest::newRow("target 4") << 4 << 132.0f << 176;
    QTest::newRow("hit picture") << 5 << 168.0f << 224;
}

void TestWindow::designPlaces()
{
    QFETCH(int, element);
    QFETCH(float, topPoints);
    QFETCH(int, topPixels);
    HuntFixture hunt;
    PictureBox &box = hunt.form.quorl(element);
    QCOMPARE(box.left(), -60.0f);
    QCOMPARE(box.top(), topPoints);
    // A left of -60 points is -80 pixels, so a 90-pixel box spans -80 to 10.
    QCOMPARE(box.geometry(), QRect(-80, topPixels, 90, 90));
    // Only the right-most 10 pixels of a box at its design place are inside.
    QCOMPARE(box.geometry().intersected(hunt.form.rect()).width(), 10);
}

void TestWindow::startButton()
{
    HuntFixture hunt;
    CommandButton *button = hunt.form.Command1;
    const QString caption = u"   Let's Rock!!!      (Звавли как можно больше пингвинов!)"_s;
    QCOMPARE(button->text(), caption);
    QCOMPARE(caption.size(), 58);
    QCOMPARE(button->geometry(), QRect(240, 88, 321, 273));
    const QFont font = button->font();
    // The design face where the machine really has it, Cyrillic included;
    // elsewhere the built-in one.
    const bool designFace = QFontDatabase::families(QFontDatabase::Cyrillic).contains(u"Comic Sans MS"_s);
    QCOMPARE(font.families(), QStringList{designFace ? u"Comic Sans MS"_s : u"Comic Relief"_s});
    QCOMPARE(font.pointSizeF(), 20.25);
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());

    // The caption wraps onto several lines inside the button: count the
    // bands of rows that hold dark text.
    QImage face(button->size(), QImage::Format_ARGB32);
    button->render(&face);
    // The face colour is sampled five rows from the top in the middle, above any caption text.
    const int faceGray = qGray(face.pixel(button->width() / 2, 5));
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < face.height(); ++y) {
        bool dark = false;
        // Ten pixels are skipped at each side so the button's border is not taken for text.
        for (int x = 10; x < face.width() - 10 && !dark; ++x)
            dark = qGray(face.pixel(x, y)) < faceGray - 100;
        // A band is counted when a dark row follows a light one, so a line of text many rows tall
        // counts once.
        if (dark && !inLine)
            ++lines;
        inLine = dark;
    }
    QVERIFY2(lines >= 2, qPrintable(QString::number(lines)));
}

void TestWindow::tabOrder()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    const QList<QWidget *> expected = {&form.quorl(0), form.Command1, &form.quorl(1), &form.quorl(2),
                                       &form.quorl(3), &form.quorl(4), &form.quorl(5)};
    // The window itself takes no focus, so Tab passes over it.
    const auto nextByTab = [](QWidget *widget) {
        // Starting from the first expected control, stepping seven times must visit the rest and
        // come back to it.
        do
            widget = widget->nextInFocusChain();
        while (widget->focusPolicy() == Qt::NoFocus);
        return widget;
    };
    QWidget *widget = expected.first();
    for (qsizetype step = 1; step <= expected.size(); ++step) {
        widget = nextByTab(widget);
        // The modulo wraps the last step to index 0, proving the chain is a closed cycle of these
        // seven.
        QCOMPARE(widget, expected[step % expected.size()]);
    }
    // Of the controls the player can reach first, only the button shows.
    QCOMPARE(form.focusWidget() ? form.focusWidget() : form.Command1, form.Command1);
}

void TestWindow::edgesReadBackAsSet_data()
{
    QTest::addColumn<float>("points");
    QTest::addColumn<int>("pixels");
    // Pixels are points times 4/3, rounded: -90 gives -120, 610 gives 813.33 so 813, 620 gives
    // 826.67 so 827.
    QTest::newRow("park") << -90.0f << -120;
    QTest::newRow("design left") << -60.0f << -80;
    QTest::newRow("last before the edge") << 610.0f << 813;
    QTest::newRow("first beyond the edge") << 620.0f << 827;
    // The pixel position is rounded but left and top read back the exact 0.1 that was set, not 0.
    QTest::newRow("not on the pixel grid") << 0.1f << 0;
    QTest::newRow("lowest row") << 290.0f << 387;
}

void TestWindow::edgesReadBackAsSet()
{
    QFETCH(float, points);
    QFETCH(int, pixels);
    HuntFixture hunt;
    PictureBox &box = hunt.form.quorl(2);
    box.setLeft(points);
    box.setTop(points);
    QCOMPARE(box.left(), points);
    QCOMPARE(box.top(), points);
    QCOMPARE(box.pos(), QPoint(pixels, pixels));
}

void TestWindow::background()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    const QImage picture(u":/pictures/background.bmp"_s);
    // The picture is larger than the 817 by 504 window, so only its top-left corner is ever drawn.
    QCOMPARE(picture.size(), QSize(955, 591));
    const QImage persistent = form.persistentImage().toImage();
    QCOMPARE(persistent.size(), QSize(817, 504));
    // Drawn at its own size from the top-left corner: pixel for pixel.
    QCOMPARE(persistent.convertToFormat(QImage::Format_RGB32),
             picture.copy(0, 0, 817, 504).convertToFormat(QImage::Format_RGB32));
    // Grabbing the widget checks that what is painted matches the stored image, not only the image
    // itself.
    const QImage shown = form.grab(QRect(0, 0, 200, 80)).toImage();
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
             picture.copy(0, 0, 200, 80).convertToFormat(QImage::Format_RGB32));
}

void TestWindow::startedHuntShowsATarget()
{
    // The single value draws both index and row: 0.3 times 4 is 1.2, so target 1, and 0.3 times
    // 290 is 87.
    HuntFixture hunt({0.3}); // target 1 on row 87
    Form1 &form = hunt.form;
    form.Command1_Click();
    for (int tick = 0; tick < 30; ++tick)
        form.tim_Timer();
    PictureBox &target = form.quorl(1);
    // At four pixels per three points, 240 points is 320 pixels across and row 87 is 116 pixels
    // down.
    QCOMPARE(target.geometry(), QRect(320, 116, 90, 90)); // 240 points, row 87
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(u":/pictures/target1.jpg"_s).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(target.geometry()), picture);
    // Around it, the field; where the button was, the field too.
    const QImage field = QImage(u":/pictures/background.bmp"_s).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.copy(0, 0, 300, 504), field.copy(0, 0, 300, 504));
    QCOMPARE(shown.copy(420, 0, 397, 504), field.copy(420, 0, 397, 504));
}

void TestWindow::loadDraws_data()
{
    QTest::addColumn<double>("u");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    // The index is u times 4 and the row u times 290, each rounded to the nearest, with halves
    // going to the even neighbour.
    QTest::newRow("0.1") << 0.1 << 0 << 29;      // 0.4, 29
    QTest::newRow("0.3") << 0.3 << 1 << 87;      // 1.2, 87
    QTest::newRow("0.9") << 0.9 << 4 << 261;     // 3.6, 261
    QTest::newRow("0.999") << 0.999 << 4 << 290; // 3.996, 289.71
    QTest::newRow("0") << 0.0 << 0 << 0;
    QTest::newRow("index tie to even") << 0.125 << 0 << 36; // 0.5, 36.25
    QTest::newRow("row tie to even") << 0.5 / 290.0 << 0 << 0;
    // The largest double below 1 still gives index 4 and row 290, so neither draw ever reaches a
    // fifth target or a row past 290.
    QTest::newRow("largest u") << 0x1.fffffffffffffp-1 << 4 << 290;
}

// Load draws the target first, then its row, each from one value.
void TestWindow::loadDraws()
{
    QFETCH(double, u);
    QFETCH(int, index);
    QFETCH(int, row);
    HuntFixture hunt({u});
    QCOMPARE(hunt.form.targetIndex, index);
    QCOMPARE(hunt.form.targetTop, row);
    // Exactly two draws are taken at load, one for the index and one for the row.
    QCOMPARE(hunt.random.taken(), 2u);
}

void TestWindow::countdown()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    for (int tick = 1; tick <= 60; ++tick)
        form.Timetolive_Timer();
    QCOMPARE(form.secondsLeft, 0);
    // The countdown does not stop at zero; the next tick goes on to -1.
    form.Timetolive_Timer();
    QCOMPARE(form.secondsLeft, -1);
    // The countdown changes nothing else.
    QCOMPARE(form.windowTitle(), u"Детище Ж519-го :)"_s);
    QVERIFY(!form.tim->isActive());
    QVERIFY(hunt.sound.commands.isEmpty());
}

void TestWindow::countdownOverflowKeepsTheClock()
{
    HuntFixture hunt;
    hunt.form.secondsLeft = std::numeric_limits<std::int32_t>::min();
    try {
        // Counting down from the lowest 32-bit value would overflow, so the handler raises a
        // run-time error instead.
        hunt.form.Timetolive_Timer();
        QFAIL("no run-time error");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), RuntimeError::Overflow);
    }
    // The value is left as it was, so the failed tick does not wrap the clock.
    QCOMPARE(hunt.form.secondsLeft, std::numeric_limits<std::int32_t>::min());
}

void TestWindow::elementLookup_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("error");
    // An error of 0 means the lookup must succeed and return the box with that index.
    QTest::newRow("hit picture") << 5 << 0;
    QTest::newRow("past the array") << 6 << int(RuntimeError::NoSuchElement);
    QTest::newRow("negative") << -1 << int(RuntimeError::NoSuchElement);
    // An index that does not fit 16 bits raises Overflow rather than NoSuchElement, though it is
    // also past the array.
    QTest::newRow("beyond 16 bits") << 70000 << int(RuntimeError::Overflow);
}

void TestWindow::elementLookup()
{
    QFETCH(int, index);
    QFETCH(int, error);
    HuntFixture hunt;
    try {
        QCOMPARE(hunt.form.quorl(index).index(), index);
        QCOMPARE(error, 0);
    } catch (const RuntimeError &raised) {
        QCOMPARE(int(raised.number()), error);
    }
}

void TestWindow::backgroundClickChangesNothing()
{
    HuntFixture hunt;
    Form1 &form = hunt.form;
    // Both points miss the button and the ten-pixel strips of the boxes at their design places, so
    // only the background receives the clicks.
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(20, 450));
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, QPoint(700, 30));
    QTest::keyClick(form.windowHandle(), Qt::Key_A);
    QCOMPARE(form.windowTitle(), u"Детище Ж519-го :)"_s);
    QVERIFY(form.Command1->isVisible());
    QVERIFY(!form.tim->isActive());
    QVERIFY(hunt.sound.commands.isEmpty());
    QCOMPARE(form.kills, 0);
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
