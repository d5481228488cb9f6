// The start button's caption is drawn in one bold face, whatever fonts the
// machine has.

#include "commandbutton.h"
#include "fakeservices.h"
#include "form1.h"
#include "huntfixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kDejaVuFolder = u"/usr/share/fonts/truetype/dejavu"_s;

// A machine whose only fonts are DejaVu: the system's rendering rules, so
// that only the choice of faces can change the picture.
void writeDejaVuOnlyConfig(const QString &path, const QString &cacheFolder)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(uR"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>%1</dir>
  <cachedir>%2</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
)"_s.arg(kDejaVuFolder, cacheFolder).toUtf8());
}

// The child: opens the window and writes the button's picture to `path`,
// and the font families it can see to standard output.
int grabButton(int argc, char *argv[], const char *path)
{
    QApplication app(argc, argv);
    ScriptedRandom random({0.5});
    AnsweredMessageBox box;
    RecordingSound sound;
    Form1 form({random, box, sound});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form) || !form.Command1->grab().save(QString::fromLocal8Bit(path), "PNG"))
        return 1;
    std::printf("%s\n", qPrintable(QFontDatabase::families().join(u'\n')));
    return 0;
}

struct Grabbed
{
    QImage button;
    QStringList families;
};

Grabbed grabInChild(const QProcessEnvironment &environment, const QString &path)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"grab"_s, path});
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return {};
    return {QImage(path),
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)};
}

} // namespace

class TestButtonFace : public QObject
{
    Q_OBJECT

private slots:
    void builtInFace();
    void oneBoldFace();
    void sameWithOnlyDejaVu();
};

// Qt matches the built-in face by family and weight.
void TestButtonFace::builtInFace()
{
    const int id = QFontDatabase::addApplicationFont(u":/fonts/comicrelief-bold.ttf"_s);
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{u"Comic Relief"_s});
    QVERIFY(QFontDatabase::styles(u"Comic Relief"_s).contains(u"Bold"_s));
    QCOMPARE(QFontDatabase::weight(u"Comic Relief"_s, u"Bold"_s), 700);
    QVERIFY(!QFontDatabase::italic(u"Comic Relief"_s, u"Bold"_s));
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(u"Comic Relief"_s);
    QVERIFY(systems.contains(QFontDatabase::Latin));
    QVERIFY(systems.contains(QFontDatabase::Cyrillic));
}

// Every glyph of the caption, Cyrillic included, comes from the face the
// button asks for, in bold: none from a substitute for a missing character.
void TestButtonFace::oneBoldFace()
{
    HuntFixture hunt;
    const CommandButton *button = hunt.form.Command1;
    const QString caption = button->text();
    QTextLayout layout(caption, button->font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();

    QStringList faces;
    qsizetype glyphs = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QRawFont face = run.rawFont();
        faces << face.familyName() + u' ' + face.styleName();
        QCOMPARE(face.weight(), 700);
        QVERIFY2(!run.glyphIndexes().contains(0), qPrintable(face.familyName() + u" lacks a character"_s));
        glyphs += run.glyphIndexes().size();
    }
    faces.removeDuplicates();
    QCOMPARE(faces, QStringList{button->font().family() + u" Bold"_s});
    QCOMPARE(glyphs, caption.size());
}

// The button looks the same on this machine and on one with only DejaVu,
// where every other face the caption could fall back to is missing.
void TestButtonFace::sameWithOnlyDejaVu()
{
    if (!QFileInfo(kDejaVuFolder).isDir())
        QSKIP("no DejaVu fonts here");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString config = folder.filePath(u"fonts.conf"_s);
    writeDejaVuOnlyConfig(config, folder.filePath(u"cache"_s));
    QProcessEnvironment dejaVuOnly = QProcessEnvironment::systemEnvironment();
    dejaVuOnly.insert(u"FONTCONFIG_FILE"_s, config);

    const Grabbed here = grabInChild(QProcessEnvironment::systemEnvironment(), folder.filePath(u"here.png"_s));
    const Grabbed there = grabInChild(dejaVuOnly, folder.filePath(u"dejavu.png"_s));
    QVERIFY(!here.button.isNull());
    QVERIFY(!there.button.isNull());
    if (here.families.contains(u"Comic Sans MS"_s))
        QSKIP("this machine has the design face itself");
    // The second machine really has nothing but DejaVu and the built-in
    // face; Qt names the generic families on every machine.
    const QStringList generic = {u"Monospace"_s, u"Sans Serif"_s, u"Serif"_s};
    for (const QString &family : there.families)
        QVERIFY2(family.startsWith(u"DejaVu "_s) || family == u"Comic Relief"_s || generic.contains(family),
                 qPrintable(family));
    QCOMPARE(here.button, there.button);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "grab") == 0)
        return grabButton(argc, argv, argv[2]);
    QApplication app(argc, argv);
    TestButtonFace test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_buttonface.moc"
