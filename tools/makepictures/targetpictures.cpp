#include "targetpictures.h"

#include "pixelfont.h"
#include "prng.h"
#include "sketch.h"

#include <QRadialGradient>

#include <array>

namespace {

// The penguin's own colours.
const QColor kPenguinBlack(22, 22, 28);
const QColor kPenguinWhite(246, 246, 246);
const QColor kPenguinYellow(225, 195, 40);
const QColor kBeakShade(190, 150, 25);
const QColor kEyeBlack(8, 8, 10);

constexpr qreal kMid = 45;
// Where the parts of the standing penguin sit, in pixels.
constexpr QPointF kHeadCentre(kMid, 25);
constexpr qreal kHeadRadius = 21;
constexpr QPointF kBodyCentre(kMid, 58);
constexpr qreal kBodyRx = 31;
constexpr qreal kBodyRy = 28;
constexpr qreal kFootY = 83.5;
constexpr qreal kFootSpread = 11;
// Flippers hang from just inside the body's widest part.
constexpr qreal kShoulderX = kBodyRx - 5;
constexpr qreal kShoulderY = 44;

constexpr std::uint64_t kCamouflageSeed = 7;
constexpr int kCamouflagePatches = 34;

enum class Side { Left = -1, Right = 1 };

qreal sign(Side side)
{
    return static_cast<qreal>(static_cast<int>(side));
}

QPainterPath ellipsePath(QPointF centre, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath bodyPath()
{
    return ellipsePath(kBodyCentre, kBodyRx, kBodyRy);
}

QPainterPath headPath()
{
    return ellipsePath(kHeadCentre, kHeadRadius, kHeadRadius);
}

void drawFeet(Sketch &s, const QColor &colour, qreal scale = 1)
{
    for (Side side : {Side::Left, Side::Right}) {
        const QPointF centre(kMid + sign(side) * kFootSpread * scale, kFootY);
        s.ellipse(centre, 9 * scale, 3.5, colour);
        // Three toes along the front edge.
        for (int toe = -1; toe <= 1; ++toe)
            s.ellipse(centre + QPointF(toe * 5.5 * scale, 1.5), 3 * scale, 2.2, colour);
    }
}

// A flipper hanging straight down from the origin, tip bent to one side.
QPainterPath flipperShape(Side side)
{
    QPainterPath flipper;
    flipper.moveTo(-4, 0);
    flipper.cubicTo(-6, 10, -3, 22, sign(side) * 1, 26);
    flipper.cubicTo(4, 22, 6, 10, 4, 0);
    flipper.closeSubpath();
    return flipper;
}

QPointF shoulder(Side side)
{
    return {kMid + sign(side) * kShoulderX, kShoulderY};
}

// A flipper hanging from the shoulder; positive degrees swing it outward.
QPainterPath flipperPath(Side side, qreal degrees, QSizeF scale = {1, 1})
{
    return QTransform()
        .translate(shoulder(side).x(), shoulder(side).y())
        .rotate(-sign(side) * degrees)
        .scale(scale.width(), scale.height())
        .map(flipperShape(side));
}

void drawFlipper(Sketch &s, Side side, qreal degrees, const QBrush &brush, QSizeF scale = {1, 1})
{
    s.fill(flipperPath(side, degrees, scale), brush);
}

// A closed blob through points at the given radii, evenly round `centre`,
// each stretch bulging out so the edge looks splashed.
QPainterPath splat(QPointF centre, const qreal *radii, int count, qreal turnDegrees)
{
    QPainterPath path;
    auto at = [&](qreal i, qreal radius) {
        QTransform turn;
        turn.rotate(turnDegrees + 360.0 * i / count);
        return centre + turn.map(QPointF(radius, 0));
    };
    path.moveTo(at(0, radii[0]));
    for (int i = 0; i < count; ++i) {
        const qreal r0 = radii[i];
        const qreal r1 = radii[(i + 1) % count];
        path.quadTo(at(i + 0.5, (r0 + r1) * 0.75), at(i + 1, r1));
    }
    path.closeSubpath();
    return path;
}

// The white face: two round lobes about the eyes that meet above the beak.
void drawFace(Sketch &s)
{
    QPainterPath face = ellipsePath(kHeadCentre + QPointF(-6.5, 0), 9.5, 10);
    face = face.united(ellipsePath(kHeadCentre + QPointF(6.5, 0), 9.5, 10));
    face = face.united(ellipsePath(kHeadCentre + QPointF(0, 7), 11, 8));
    s.fill(face, kPenguinWhite);
}

void drawEyes(Sketch &s)
{
    for (Side side : {Side::Left, Side::Right}) {
        const QPointF eye = kHeadCentre + QPointF(sign(side) * 5.5, -1);
        s.ellipse(eye, 2.6, 3.6, kEyeBlack);
        s.ellipse(eye + QPointF(0.9, -1.2), 1.0, 1.0, kPenguinWhite);
    }
}

void drawBeak(Sketch &s)
{
    const QPointF tip = kHeadCentre + QPointF(0, 13);
    s.polygon({tip + QPointF(-6, -6), tip + QPointF(0, -9), tip + QPointF(6, -6), tip},
              kPenguinYellow);
    s.polygon({tip + QPointF(-5, -5.5), tip + QPointF(5, -5.5), tip}, kBeakShade);
    s.line(tip + QPointF(-5, -5.5), tip + QPointF(5, -5.5), 0.6, kBeakShade.darker(130));
}

void drawHead(Sketch &s)
{
    s.fill(headPath(), kPenguinBlack);
    drawFace(s);
    drawEyes(s);
    drawBeak(s);
}

// ---- 0: hooded robe, white mask, knife -------------------------------------

void drawRobed(Sketch &s)
{
    const QColor robe(24, 24, 28);
    const QColor fold(58, 58, 66);
    const QColor mask(242, 242, 240);
    const QColor maskShade(200, 200, 200);
    const QColor steel(205, 208, 215);
    const QColor blood(200, 10, 10);

    s.ellipse(QPointF(kMid, 84.5), 33, 3, QColor(190, 190, 190));
    drawFeet(s, QColor(72, 72, 76));

    // The robe, from the hood's point down to a ragged hem.
    QPainterPath gown;
    gown.moveTo(kMid, 3);
    gown.cubicTo(62, 3, 67, 18, 66, 34);
    gown.cubicTo(72, 50, 76, 68, 78, 82);
    gown.lineTo(70, 80);
    gown.lineTo(62, 84);
    gown.lineTo(53, 81);
    gown.lineTo(45, 84);
    gown.lineTo(37, 81);
    gown.lineTo(28, 84);
    gown.lineTo(20, 80);
    gown.lineTo(12, 82);
    gown.cubicTo(14, 68, 18, 50, 24, 34);
    gown.cubicTo(23, 18, 28, 3, kMid, 3);
    s.fill(gown, robe);
    s.line(QPointF(35, 56), QPointF(31, 80), 1.2, fold);
    s.line(QPointF(55, 56), QPointF(60, 80), 1.2, fold);
    s.line(QPointF(46, 62), QPointF(46, 81), 1.0, fold);

    // The hood's dark opening, and the long white mask inside it.
    s.ellipse(QPointF(kMid, 27), 15, 19, QColor(6, 6, 8));
    QPainterPath face;
    face.moveTo(kMid, 11);
    face.cubicTo(55, 11, 58, 20, 57, 28);
    face.cubicTo(56, 38, 51, 45, kMid, 45);
    face.cubicTo(39, 45, 34, 38, 33, 28);
    face.cubicTo(32, 20, 35, 11, kMid, 11);
    QRadialGradient maskLight(QPointF(kMid - 2, 22), 20);
    maskLight.setColorAt(0.0, mask);
    maskLight.setColorAt(0.75, mask);
    maskLight.setColorAt(1.0, maskShade);
    s.fill(face, maskLight);
    // Drooping eye holes, a small nose and the long open mouth.
    s.ellipse(QPointF(39.5, 24), 2.6, 5.2, kEyeBlack, 28);
    s.ellipse(QPointF(50.5, 24), 2.6, 5.2, kEyeBlack, -28);
    s.ellipse(QPointF(kMid, 31), 1.3, 1.0, kEyeBlack);
    s.ellipse(QPointF(kMid, 38.5), 3.0, 5.2, kEyeBlack);

    // The right arm stays inside the robe; the left one is raised with the knife.
    s.line(QPointF(62, 44), QPointF(66, 66), 1.2, fold);
    const QPointF grip(15, 24);
    s.line(QPointF(26, 42), grip + QPointF(1, 4), 9, robe);
    s.polygon({grip + QPointF(-2.2, -6), grip + QPointF(2.2, -6), grip + QPointF(1.8, -21),
               grip + QPointF(-0.5, -19.5), grip + QPointF(-2.2, -14)},
              steel);
    s.polygon({grip + QPointF(-2.2, -6), grip + QPointF(2.2, -6), grip + QPointF(2.0, -13),
               grip + QPointF(-0.8, -11), grip + QPointF(-2.2, -9)},
              blood);
    s.line(grip + QPointF(-4, -5.5), grip + QPointF(4, -5.5), 1.4, QColor(90, 90, 96));
    s.line(grip + QPointF(0, -5), grip + QPointF(0, 2), 3.2, QColor(45, 45, 50));
    s.ellipse(grip + QPointF(0.5, 2), 4, 3.5, robe);
}

// ---- 1: suit, tie, sunglasses, pistol --------------------------------------

// A pistol held at its grip, the barrel pointing straight up.
void drawPistol(Sketch &s, QPointF grip, const QColor &metal, const QColor &shade)
{
    // Drawn lying down, barrel to the right, then stood on end.
    QPainterPath gun;
    gun.addRect(QRectF(-2, -5, 17, 4.5)); // slide and barrel
    QPainterPath handle;
    handle.addPolygon(QPolygonF({QPointF(-2, -1), QPointF(3.5, -1), QPointF(2.5, 6),
                                 QPointF(-3, 6)}));
    gun = gun.united(handle);
    QPainterPath guard;
    guard.addEllipse(QPointF(5.5, 0.5), 2.4, 2);
    guard = guard.subtracted([] {
        QPainterPath hole;
        hole.addEllipse(QPointF(5.5, 0.5), 1.2, 1);
        return hole;
    }());
    gun = gun.united(guard);
    const QTransform stand = QTransform().translate(grip.x(), grip.y()).rotate(-90);
    s.fill(stand.map(gun), metal);
    s.line(stand.map(QPointF(0, -1.5)), stand.map(QPointF(14, -1.5)), 0.8, shade);
    s.line(stand.map(QPointF(-1.5, 1)), stand.map(QPointF(1.5, 5)), 1.2, shade);
}

void drawSuited(Sketch &s)
{
    const QColor jacket(26, 26, 32);
    const QColor lapel(70, 70, 82);
    const QColor shirt(250, 250, 250);
    const QColor tie(8, 8, 10);
    const QColor lens(4, 4, 6);
    const QColor glint(120, 120, 135);
    const QColor silver(196, 200, 210);
    const QColor silverDark(120, 124, 136);
    const QColor smoke(236, 236, 236);

    drawFeet(s, kPenguinYellow, 1.15);
    s.fill(bodyPath(), jacket);
    drawFlipper(s, Side::Right, 10, jacket);
    s.outline(flipperPath(Side::Right, 10), 0.8, lapel);

    // White shirt in the jacket's V, the narrow tie down its middle.
    s.polygon({QPointF(35, 40), QPointF(55, 40), QPointF(kMid, 70)}, shirt);
    s.line(QPointF(35, 40), QPointF(kMid, 70), 1.6, lapel);
    s.line(QPointF(55, 40), QPointF(kMid, 70), 1.6, lapel);
    s.polygon({QPointF(43.6, 42), QPointF(46.4, 42), QPointF(46, 45), QPointF(44, 45)}, tie);
    s.polygon({QPointF(44, 45), QPointF(46, 45), QPointF(46.8, 62), QPointF(kMid, 65),
               QPointF(43.2, 62)},
              tie);
    s.ellipse(QPointF(38, 74), 1, 1, lapel); // a jacket button

    drawHead(s);
    // Sunglasses over the eyes.
    for (Side side : {Side::Left, Side::Right}) {
        QPainterPath glass;
        glass.addRoundedRect(QRectF(kMid + (side == Side::Left ? -13.5 : 1.5), 20.5, 12, 7), 2.5,
                             3);
        s.fill(glass, lens);
        s.line(QPointF(kMid + sign(side) * 9, 22.5), QPointF(kMid + sign(side) * 6, 22.5), 0.9,
               glint);
    }
    s.line(QPointF(kMid - 2, 22), QPointF(kMid + 2, 22), 1.4, lens);

    // The left flipper holds the pistol up, smoke still curling from it.
    const QPointF hand(17, 33);
    s.line(QPointF(25, 46), hand + QPointF(1, 2), 8, jacket);
    drawPistol(s, hand + QPointF(-1, -1), silver, silverDark);
    s.ellipse(hand + QPointF(0, 1.5), 4, 3.6, jacket);
    QPainterPath wisp;
    wisp.moveTo(hand + QPointF(2, -19));
    wisp.cubicTo(hand + QPointF(-2, -21), hand + QPointF(5, -23), hand + QPointF(1.5, -26));
    wisp.cubicTo(hand + QPointF(-1, -28), hand + QPointF(3, -29), hand + QPointF(2, -30));
    s.outline(wisp, 2.2, smoke);
    s.ellipse(hand + QPointF(2.5, -29.5), 2, 1.6, smoke);
}

// ---- 2: soldier in camouflage with a slung rifle --------------------------

void drawSoldier(Sketch &s)
{
    const QColor khaki(168, 150, 98);
    const QColor brown(112, 78, 44);
    const QColor grey(124, 124, 112);
    const QColor olive(82, 86, 52);
    const QColor red(206, 24, 20);
    const QColor redDark(150, 14, 12);
    const QColor boot(58, 58, 60);
    const QColor gunMetal(38, 38, 42);
    const QColor stock(120, 74, 36);

    // Boots.
    for (Side side : {Side::Left, Side::Right}) {
        const QPointF foot(kMid + sign(side) * kFootSpread, kFootY);
        s.ellipse(foot + QPointF(0, 0.5), 8.5, 3.5, boot);
        s.polygon({foot + QPointF(-6, 0), foot + QPointF(6, 0), foot + QPointF(5, -7),
                   foot + QPointF(-5, -7)},
                  boot);
    }

    // Camouflage clothes: patches clipped to the body and sleeves.
    QPainterPath clothes = bodyPath();
    for (Side side : {Side::Left, Side::Right}) {
        QPainterPath sleeve;
        sleeve.addEllipse(shoulder(side) + QPointF(sign(side) * 3, 11), 6.5, 13);
        clothes = clothes.united(sleeve);
    }
    s.fill(clothes, khaki);
    s.painter().save();
    s.painter().setClipPath(clothes);
    // Irregular patches in three colours, scattered from a fixed seed.
    const std::array<QColor, 3> patchColours = {brown, grey, olive};
    Prng prng(kCamouflageSeed);
    for (int i = 0; i < kCamouflagePatches; ++i) {
        const QPointF centre(16 + prng.below(58), 36 + prng.below(52));
        std::array<qreal, 6> radii;
        for (qreal &r : radii)
            r = 2 + prng.below(30) / 10.0;
        s.fill(splat(centre, radii.data(), static_cast<int>(radii.size()), prng.below(60)),
               patchColours[static_cast<std::size_t>(i) % patchColours.size()]);
    }
    s.painter().restore();
    // Belt with a buckle between jacket and trousers.
    s.painter().save();
    s.painter().setClipPath(bodyPath());
    s.painter().fillRect(QRectF(0, 69, 90, 3.5), QColor(64, 50, 28));
    s.painter().restore();
    s.painter().fillRect(QRectF(kMid - 2.5, 68.5, 5, 4.5), QColor(170, 160, 110));
    // Flipper tips out of the sleeves.
    for (Side side : {Side::Left, Side::Right})
        s.ellipse(shoulder(side) + QPointF(sign(side) * 4, 24), 3, 4.5, kPenguinBlack,
                  sign(side) * -10);

    drawHead(s);
    // Red headband, its knot's ends flying off to the right.
    QPainterPath band;
    band.moveTo(26, 15);
    band.quadTo(kMid, 7, 64, 15);
    band.lineTo(65, 19.5);
    band.quadTo(kMid, 11.5, 25, 19.5);
    band.closeSubpath();
    s.fill(band, red);
    s.polygon({QPointF(64, 15), QPointF(73, 12), QPointF(72, 15.5), QPointF(65, 18)}, red);
    s.polygon({QPointF(64, 17), QPointF(71, 21), QPointF(69, 23), QPointF(64, 19.5)}, redDark);
    // Red neckerchief.
    s.polygon({QPointF(31, 42), QPointF(59, 42), QPointF(kMid, 56)}, red);
    s.polygon({QPointF(31, 42), QPointF(59, 42), QPointF(57, 45), QPointF(33, 45)}, redDark);

    // The rifle across the body, barrel up to the right; its strap.
    s.line(QPointF(30, 46), QPointF(60, 78), 1.4, QColor(70, 56, 30));
    const QPointF butt(20, 78);
    const QPointF muzzle(82, 8);
    const QPointF along = (muzzle - butt) / 100;
    s.line(butt, butt + along * 28, 6, stock);
    s.line(butt + along * 20, butt + along * 68, 3.4, gunMetal);
    s.line(butt + along * 36, butt + along * 36 + QPointF(4, 6), 3, gunMetal); // magazine
    s.line(butt + along * 60, muzzle, 1.8, gunMetal);
}

// ---- 3: lilac work uniform with a peaked cap --------------------------------

void drawWorker(Sketch &s)
{
    const QColor lilac(145, 140, 170);
    const QColor lilacDark(112, 106, 140);
    const QColor lilacLight(172, 168, 196);
    const QColor visor(52, 48, 72);
    const QColor tie(62, 54, 94);
    const QColor emblem(250, 250, 250);
    const QColor lettering(60, 60, 90);

    drawFeet(s, kPenguinYellow);
    s.fill(bodyPath(), lilac);
    // Sleeves down to the flipper tips.
    for (Side side : {Side::Left, Side::Right}) {
        drawFlipper(s, side, 12, lilac);
        s.outline(flipperPath(side, 12), 0.9, lilacDark);
        s.ellipse(shoulder(side) + QPointF(sign(side) * 3.5, 24.5), 2.8, 3.5, kPenguinBlack);
    }
    // Trousers a shade darker below the belt.
    s.painter().save();
    s.painter().setClipPath(bodyPath());
    s.painter().fillRect(QRectF(0, 72, 90, 20), lilacDark);
    s.painter().restore();
    s.line(QPointF(kMid, 73), QPointF(kMid, 86), 1, QColor(90, 84, 118));

    // Breast pockets with flaps, the white badge above the right one.
    for (Side side : {Side::Left, Side::Right}) {
        const qreal x = kMid + sign(side) * 10;
        s.painter().setPen(QPen(lilacDark, 1));
        s.painter().setBrush(lilac);
        s.painter().drawRect(QRectF(x - 5, 53, 10, 9));
        s.painter().setBrush(lilacDark);
        s.painter().drawRect(QRectF(x - 5, 53, 10, 2.5));
        s.painter().setPen(Qt::NoPen);
    }
    s.painter().fillRect(QRectF(51, 46, 9, 5), emblem);
    s.painter().fillRect(QRectF(52, 48, 1, 1), lettering);
    s.painter().fillRect(QRectF(54, 48, 2, 1), lettering);
    s.painter().fillRect(QRectF(57, 48, 2, 1), lettering);

    // Collar and tie.
    s.polygon({QPointF(kMid - 1.6, 44), QPointF(kMid + 1.6, 44), QPointF(kMid + 1, 46.5),
               QPointF(kMid - 1, 46.5)},
              tie);
    s.polygon({QPointF(kMid - 1, 45), QPointF(kMid + 1, 45), QPointF(kMid + 2, 62),
               QPointF(kMid, 64.5), QPointF(kMid - 2, 62)},
              tie);
    for (Side side : {Side::Left, Side::Right}) {
        QPainterPath collar;
        collar.addPolygon(QPolygonF({QPointF(kMid + sign(side) * 12, 40),
                                     QPointF(kMid + sign(side) * 1, 44),
                                     QPointF(kMid + sign(side) * 6, 51)}));
        collar.closeSubpath();
        s.fill(collar, lilacLight);
        s.outline(collar, 0.8, lilacDark);
    }

    drawHead(s);
    // Peaked cap: crown, darker band, black peak, white badge.
    QPainterPath crown;
    crown.moveTo(23, 15);
    crown.cubicTo(22, 4, 68, 4, 67, 15);
    crown.lineTo(64, 17);
    crown.lineTo(26, 17);
    crown.closeSubpath();
    s.fill(crown, lilac);
    s.painter().fillRect(QRectF(26, 13, 38, 4), lilacDark);
    s.ellipse(QPointF(kMid, 17.5), 16, 3.2, visor);
    s.ellipse(QPointF(kMid, 9.5), 2.6, 2.6, emblem);
}

// ---- 4: sports kit, cap on backwards ---------------------------------------

void drawPlayer(Sketch &s)
{
    const QColor jersey(206, 206, 212);
    const QColor jerseyEdge(160, 160, 170);
    const QColor ink(36, 36, 48);
    const QColor shorts(30, 110, 140);
    const QColor cap(148, 148, 154);
    const QColor capDark(112, 112, 118);

    // The whole figure is drawn smaller, feet kept near the bottom.
    constexpr qreal kScale = 80.0 / 84.0;
    s.painter().translate(kMid, 88);
    s.painter().scale(kScale, kScale);
    s.painter().translate(-kMid, -88);

    drawFeet(s, kPenguinYellow);
    // A stockier build than the others, short flippers held out to the sides.
    s.fill(ellipsePath(kBodyCentre, kBodyRx + 2, kBodyRy + 1), kPenguinBlack);
    for (Side side : {Side::Left, Side::Right})
        drawFlipper(s, side, 58, kPenguinBlack, {1.3, 0.75});

    // Blue shorts, flared at the legs and split between them.
    QPainterPath trunks;
    trunks.moveTo(17, 64);
    trunks.lineTo(73, 64);
    trunks.lineTo(77, 78);
    trunks.lineTo(48, 79);
    trunks.lineTo(kMid, 74);
    trunks.lineTo(42, 79);
    trunks.lineTo(13, 78);
    trunks.closeSubpath();
    s.fill(trunks, shorts);

    // Sleeveless jersey: deep armholes, round neck.
    QPainterPath vest;
    vest.moveTo(31, 38);
    vest.quadTo(kMid, 46, 59, 38);
    vest.quadTo(64, 44, 68, 50);
    vest.lineTo(70, 66);
    vest.lineTo(20, 66);
    vest.lineTo(22, 50);
    vest.quadTo(26, 44, 31, 38);
    vest.closeSubpath();
    s.fill(vest, jersey);
    s.outline(vest, 0.8, jerseyEdge);

    const QString word = QStringLiteral("BLORP");
    const int wordLeft = qRound(kMid) - pixelTextWidth(word, 1) / 2;
    drawPixelText(s.painter(), QPoint(wordLeft, 50), word, 1, ink);
    drawPixelText(s.painter(), QPoint(52, 56), QStringLiteral("9"), 2, ink);
    s.ellipse(QPointF(35, 45), 1.4, 1.4, ink);

    drawHead(s);
    // Cap on back to front: the crown on top, the peak out to the left.
    QPainterPath crown;
    crown.moveTo(25, 16);
    crown.cubicTo(24, 3, 66, 3, 65, 16);
    crown.quadTo(kMid, 12, 25, 16);
    s.fill(crown, cap);
    s.ellipse(QPointF(19, 15), 9, 2.8, capDark, 8);
    s.ellipse(QPointF(kMid, 6.5), 1.6, 1.0, capDark);
}

// ---- hit: the penguin burst apart ------------------------------------------

void drawBurst(Sketch &s)
{
    const QColor bright(220, 10, 0);
    const QColor dark(160, 15, 0);
    const QColor streak(150, 14, 0);
    const QColor light(245, 70, 40);
    const QColor orange(238, 128, 24);
    const QPointF middle(kMid, 46);

    // A soft glow fading into the green.
    QRadialGradient glow(middle, 38);
    glow.setColorAt(0.0, QColor(210, 20, 0, 240));
    glow.setColorAt(0.6, QColor(200, 28, 0, 150));
    glow.setColorAt(1.0, QColor(200, 28, 0, 0));
    s.ellipse(middle, 38, 38, glow);

    // Short streaks flying outward.
    struct Streak
    {
        qreal degrees, from, to, width;
    };
    constexpr std::array<Streak, 14> kStreaks = {{
        {8, 29, 39, 2.2},   {33, 30, 40, 1.6},  {60, 28, 37, 2.0},  {86, 31, 40, 1.8},
        {111, 29, 38, 2.2}, {141, 31, 40, 1.5}, {166, 28, 39, 2.0}, {193, 30, 41, 1.8},
        {216, 29, 37, 2.0}, {244, 31, 40, 1.6}, {268, 28, 39, 2.0}, {293, 31, 40, 1.8},
        {318, 29, 39, 2.0}, {343, 31, 38, 1.5},
    }};
    for (const Streak &st : kStreaks) {
        QTransform turn;
        turn.rotate(st.degrees);
        const QPointF dir = turn.map(QPointF(1, 0));
        s.line(middle + dir * st.from, middle + dir * st.to, st.width, streak);
    }

    // The mass: a dark splash, bright flesh over it, a few drops about.
    constexpr std::array<qreal, 11> kDark = {27, 20, 25, 18, 28, 21, 24, 19, 26, 18, 23};
    constexpr std::array<qreal, 9> kBright = {17, 13, 18, 12, 16, 14, 18, 12, 15};
    s.fill(splat(middle, kDark.data(), static_cast<int>(kDark.size()), 10), dark);
    s.fill(splat(middle + QPointF(-2, 2), kBright.data(), static_cast<int>(kBright.size()), 30),
           bright);
    s.ellipse(middle + QPointF(8, -8), 6, 4, dark, 30);
    s.ellipse(middle + QPointF(-9, 7), 5, 3.5, dark, -20);
    s.ellipse(middle + QPointF(-4, -2), 4.5, 3.2, light, 20);
    s.ellipse(middle + QPointF(6, 7), 2.5, 1.8, light);
    for (const QPointF drop : {QPointF(-25, -3), QPointF(-14, 22), QPointF(22, 18),
                               QPointF(27, -6), QPointF(4, 28), QPointF(-20, -18)})
        s.ellipse(middle + drop, 2, 2, dark);

    // What is left of the penguin: a flipper, a foot and the staring head.
    s.fill(QTransform().translate(26, 12).rotate(-40).scale(0.8, 0.8).map(flipperShape(Side::Left)),
           kPenguinBlack);

    // A webbed foot: three toes fanned out from the heel.
    QPainterPath foot;
    for (qreal toe : {-32.0, 0.0, 32.0}) {
        QPainterPath digit;
        digit.addEllipse(QPointF(0, 6), 2.4, 6.5);
        foot = foot.united(QTransform().rotate(toe).map(digit));
    }
    QPainterPath web;
    web.addPolygon(QPolygonF({QPointF(0, 0), QPointF(-6.5, 9), QPointF(0, 11), QPointF(6.5, 9)}));
    foot = foot.united(web);
    s.fill(QTransform().translate(60, 60).rotate(-40).map(foot), orange);

    const QPointF head(64, 24);
    s.ellipse(head, 12, 11, kPenguinBlack);
    for (qreal dx : {-4.6, 4.6}) {
        s.ellipse(head + QPointF(dx, -1), 3.8, 4.2, kPenguinWhite);
        s.ellipse(head + QPointF(dx, -1), 1.1, 1.1, kEyeBlack);
    }
}

} // namespace

QImage targetPicture(int index)
{
    Sketch sketch;
    switch (index) {
    case 0:
        drawRobed(sketch);
        break;
    case 1:
        drawSuited(sketch);
        break;
    case 2:
        drawSoldier(sketch);
        break;
    case 3:
        drawWorker(sketch);
        break;
    default:
        drawPlayer(sketch);
        break;
    }
    return sketch.finish();
}

QImage hitPicture()
{
    Sketch sketch;
    drawBurst(sketch);
    return sketch.finish();
}
