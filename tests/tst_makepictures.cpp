// The committed pictures are exactly what the picture generator draws.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The generator runs once, in initTestCase, and writes into m_out. The other slots only read that
// directory, so they depend on QtTest calling initTestCase before them.
class TestMakePictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesEveryPicture();
    void matchesCommitted_data();
    void matchesCommitted();

private:
    // The directory is removed with its contents when the test object is destroyed, as
    // QTemporaryDir does by default, so each run starts from an empty output directory.
    QTemporaryDir m_out;
};

namespace {

// Kept in name order, because writesEveryPicture compares it against a directory listing sorted by
// name. An extra, missing or reordered name fails there.
const QStringList kPictures = {
    "background.bmp", "hit.jpg",     "hunt.png",    "icon.ico",    "pointer.ico",
    "target0.jpg",    "target1.jpg", "target2.jpg", "target3.jpg", "target4.jpg",
};

// A file that cannot be opened reads as an empty array, so a missing file shows up as empty
// content instead of an error.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestMakePictures::initTestCase()
{
    QVERIFY(m_out.isValid());
    QProcess generator;
    generator.start(QStringLiteral(MAKEPICTURES_PATH), {m_out.path()});
    // Waits at most 120000 ms, two minutes. A timeout fails the whole test case before any picture
    // is compared.
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitStatus(), QProcess::NormalExit);
    // A normal exit can still carry a non-zero code, so both the status and the code are checked.
    QCOMPARE(generator.exitCode(), 0);
}

// A picture the generator draws but nobody committed would go unnoticed.
void TestMakePictures::writesEveryPicture()
{
    QStringList written = QDir(m_out.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(written, kPictures);
}

void TestMakePictures::matchesCommitted_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : kPictures)
        QTest::newRow(qPrintable(name)) << name;
}

void TestMakePictures::matchesCommitted()
{
    QFETCH(QString, name);
    const QByteArray drawn = contents(QDir(m_out.path()).filePath(name));
    const QByteArray committed = contents(QDir(QStringLiteral(ASSETS_DIR)).filePath(name));
    // Without this check, a picture missing from both places would read as two empty arrays that
    // compare equal.
    QVERIFY(!drawn.isEmpty());
    QVERIFY2(drawn == committed,
             qPrintable(name + " differs from its source; run the `pictures` target"));
}

QTEST_MAIN(TestMakePictures)
#include "tst_makepictures.moc"
