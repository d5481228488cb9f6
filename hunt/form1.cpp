/*
 * Builds the hunt window and runs the game on it. The constructor creates the two timers, the six
 * pictures and the start button, sets their tab order, routes every signal through runHandler and
 * ends with Form_Load, which draws the first target and row. The button starts the music and both
 * timers and shows one target. Every 10 ms tim_Timer moves that target right, and RespawnTarget
 * swaps in a newly drawn one when it crosses the right edge or is clicked; a click also counts a
 * kill. TimeToLive counts the seconds down, and tim_Timer ends the hunt once they run out.
 */
#include "form1.h"

#include "commandbutton.h"
#include "iconcursor.h"
#include "messagebox.h"
#include "numeric.h"
#include "picturebox.h"
#include "points.h"
#include "randomsource.h"
#include "runtimeerror.h"
#include "soundcommands.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// twipsToPixels divides each coordinate by this and drops any remainder.
constexpr int kTwipsPerPixel = 15;
constexpr int kDesignLeftTwips = -1200;

// One picture's resource and its top in twips; every picture shares kDesignLeftTwips as its left.
struct DesignPlace
{
    const char *picture;
    int topTwips;
};

// Elements 0 to 4 are the targets, 5 the hit picture.
constexpr std::array<DesignPlace, 6> kQuorlDesign{{
    {":/pictures/target0.jpg", 120},
    {":/pictures/target1.jpg", 720},
    {":/pictures/target2.jpg", 1320},
    {":/pictures/target3.jpg", 2040},
    {":/pictures/target4.jpg", 2640},
    {":/pictures/hit.jpg", 3360},
}};

// twipsToPixels turns this into (240, 88, 321, 273) pixels: 4815 / 15 = 321, 4095 / 15 = 273.
constexpr QRect kCommand1Twips(3600, 1320, 4815, 4095);

QRect twipsToPixels(QRect twips)
{
    return {twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel,
            twips.width() / kTwipsPerPixel, twips.height() / kTwipsPerPixel};
}

// "Comic Sans MS" only where the machine really has it, Cyrillic included:
// fontconfig answers a request for a missing face with a substitute, and the
// caption then comes out in two faces. Elsewhere the face built into the
// program, so that the button looks the same on every machine.
QFont command1Font()
{
    // Static, so the font file is registered only once however often this runs; its id then names
    // the family to fall back on.
    static const int builtIn = QFontDatabase::addApplicationFont(u":/fonts/comicrelief-bold.ttf"_s);
    QFont font(QFontDatabase::families(QFontDatabase::Cyrillic).contains(u"Comic Sans MS"_s)
                   ? u"Comic Sans MS"_s
                   : QFontDatabase::applicationFontFamilies(builtIn).value(0));
    font.setPointSizeF(20.25);
    font.setWeight(QFont::Bold);
    return font;
}

QTimer *makeTimer(int intervalMs, QObject *parent)
{
    auto *timer = new QTimer(parent);
    // The movement tick must really come every 10 ms, not on a coarse grid.
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(intervalMs);
    return timer;
}

} // namespace

Form1::Form1(const Services &services)
    : FormWindow(QSize(kClientWidthPixels, kClientHeightPixels))
    , m_services(services)
{
    setWindowTitle(u"Детище Ж519-го :)"_s);
    setWindowIcon(QIcon(u":/pictures/icon.ico"_s));
    setCursor(iconCursor(u":/pictures/pointer.ico"_s));
    setBackgroundPicture(u":/pictures/background.bmp"_s);

    // Every picture starts hidden at the shared left; the game shows only the current target or,
    // briefly, the hit picture.
    const auto makeQuorl = [this](int index) {
        const DesignPlace &design = kQuorlDesign[static_cast<std::size_t>(index)];
        auto *box = new PictureBox(index, QPixmap(QString::fromLatin1(design.picture)),
                                   twipsToPoints(kDesignLeftTwips), twipsToPoints(design.topTwips),
                                   this);
        box->hide();
        m_quorl[static_cast<std::size_t>(index)] = box;
    };

    // Later siblings stack above earlier ones, so this order puts the hit picture lowest, then
    // targets 4 to 1, the button, and target 0 on top.
    TimeToLive = makeTimer(kCountdownIntervalMs, this);
    for (int index = kHitPicture; index >= 1; --index)
        makeQuorl(index);
    tim = makeTimer(kMoveIntervalMs, this);
    Command1 = new CommandButton(u"   Let's Rock!!!      (Звавли как можно больше пингвинов!)"_s, this);
    Command1->setFontOnFirstPaint(command1Font);
    Command1->setGeometry(twipsToPixels(kCommand1Twips));
    makeQuorl(0);

    // Tab order runs target 0, the button, then targets 1 to 4 and the hit picture.
    setTabOrder(m_quorl[0], Command1);
    setTabOrder(Command1, m_quorl[1]);
    for (std::size_t index = 1; index < kHitPicture; ++index)
        setTabOrder(m_quorl[index], m_quorl[index + 1]);

    bindEvents();
    // Form_Load runs only once every control exists and is connected.
    runHandler([this] { Form_Load(); });
}

Form1::~Form1() = default;

void Form1::bindEvents()
{
    connect(Command1, &QPushButton::clicked, this, [this] { runHandler([this] { Command1_Click(); }); });
    connect(tim, &QTimer::timeout, this, [this] { runHandler([this] { tim_Timer(); }); });
    connect(TimeToLive, &QTimer::timeout, this, [this] { runHandler([this] { Timetolive_Timer(); }); });
    for (PictureBox *box : m_quorl)
        connect(box, &PictureBox::clicked, this,
                [this](int Index) { runHandler([this, Index] { quorl_Click(Index); }); });
}

void Form1::closeEvent(QCloseEvent *event)
{
    // A nonzero Cancel from Form_Unload keeps the window open; Form_Unload here leaves it at 0.
    int Cancel = 0;
    runHandler([this, &Cancel] { Form_Unload(Cancel); });
    if (Cancel)
        event->ignore();
    else
        event->accept();
}

PictureBox &Form1::quorl(std::int32_t index)
{
    // The index is narrowed to 16 bits first, and then only 0 to 5 is accepted: quorl(6) raises
    // NoSuchElement.
    const std::int16_t element = narrowIndex(index);
    if (element < 0 || element > kHitPicture)
        throw RuntimeError(RuntimeError::NoSuchElement);
    return *m_quorl[static_cast<std::size_t>(element)];
}

void Form1::mciExecute(const QString &command)
{
    m_services.sound.mciExecute(command.toLocal8Bit().constData());
}

std::int32_t Form1::draw(double factor)
{
    // A draw of 0.9 with factor kTargetCount gives 0.9 * 4 = 3.6, which rounds to target 4.
    return roundToInt32(multiplyChecked(m_services.random.next(), factor));
}

void Form1::Form_Load()
{
    // Here the index is drawn before the row, in RespawnTarget the row first; each draw takes the
    // next number of the fixed-seed source in main, so swapping either order changes which value
    // feeds which.
    secondsLeft = kHuntSeconds;
    targetIndex = draw(kTargetCount);
    targetTop = draw(kRowRange);
}

void Form1::Form_Unload(int &)
{
    mciExecute(u"stop nexusbattle.mp3"_s);
}

void Form1::Command1_Click()
{
    mciExecute(u"play nexusbattle.mp3"_s);
    // All pictures were created hidden, so nothing moves or shows until this click.
    tim->start();
    TimeToLive->start();
    quorl(targetIndex).show();
    Command1->hide();
}

void Form1::Timetolive_Timer()
{
    secondsLeft = subtractChecked(secondsLeft, 1);
}

void Form1::tim_Timer()
{
    // Stopping tim before the modal box keeps further move ticks from running while it is open;
    // once dismissed, the rest of this tick still moves the target and sets the title once.
    if (secondsLeft <= 0) {
        tim->stop();
        m_services.messageBox.msgBox(this,
                                     u"Тебе удалось замочить "_s + numberText(kills)
                                         + u" Горячих Антарктидских Парней"_s,
                                     MessageBox::kInformation, u"Конец охоты"_s);
        mciExecute(u"stop nexusbattle.mp3"_s);
    }
    // The top is reapplied every tick, so a row drawn by RespawnTarget takes effect on the next
    // one. From kParkLeft, 71 steps of 10 points bring left from -90 to 620, past kRightEdge,
    // about 0.7 s at 10 ms a tick.
    quorl(targetIndex).setTop(static_cast<float>(targetTop));
    quorl(targetIndex).setLeft(addPoints(quorl(targetIndex).left(), kStepPoints));
    repaintWindow();
    if (quorl(targetIndex).left() >= kRightEdge)
        RespawnTarget();
    setWindowTitle(u"Убил ахтунгов - "_s + numberText(kills) + u"; Оставшееся время - "_s
                   + numberText(secondsLeft) + u" сек."_s);
}

void Form1::quorl_Click(int)
{
    // The clicked index is not used: the current target respawns whichever picture was clicked.
    mciExecute(u"play bdish.wav"_s);
    RespawnTarget();
    kills = addChecked(kills, 1);
}

// The splatter lasts as long as the 500 repaints take: no clock is involved,
// and no other event runs meanwhile.
void Form1::RespawnTarget()
{
    quorl(targetIndex).hide();
    quorl(kHitPicture).setTop(static_cast<float>(targetTop));
    // The target's left is read here, before it is parked below.
    quorl(kHitPicture).setLeft(quorl(targetIndex).left());
    quorl(kHitPicture).show();
    // refreshCount is a member and ends at 501 after the 500 repaints.
    for (refreshCount = 1; refreshCount <= kSplatterRepaints; refreshCount = addChecked(refreshCount, 1))
        repaintWindow();
    quorl(kHitPicture).hide();
    // Parked before the new draw, since the same index may come again and must then start out of
    // sight.
    quorl(targetIndex).setLeft(kParkLeft);
    targetTop = draw(kRowRange);
    targetIndex = draw(kTargetCount);
    quorl(targetIndex).show();
}
