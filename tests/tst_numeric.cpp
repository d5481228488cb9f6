/*
 * Checks the numeric helpers and the fixed-seed random source. The helpers are: rounding a double
 * to a 32-bit int with halves to even, overflow-checked 32-bit add and subtract, narrowing an int
 * to 16 bits, float addition that reports faults, and plain decimal text of an int. Each fault is
 * expected as a thrown RuntimeError whose number() is Overflow or InvalidOperation. Data-driven
 * slots pair each input with its expected value or fault. The random tests pin the exact sequence
 * and check the shares that rounding u * 4 gives.
 */
#include "numeric.h"
#include "randomsource.h"
#include "runtimeerror.h"

#include <QTest>

#include <cfloat>
#include <cmath>
#include <limits>

class TestNumeric : public QObject
{
    Q_OBJECT

private slots:
    void rounding_data();
    void rounding();
    void roundingOverflow_data();
    void roundingOverflow();
    void checkedArithmetic_data();
    void checkedArithmetic();
    void indexNarrowing_data();
    void indexNarrowing();
    void pointFaults_data();
    void pointFaults();
    void numberText_data();
    void numberText();
    void splitMixReference();
    void fixedSeedSequence();
    void fixedSeedShares();
};

using Op = std::int32_t (*)(std::int32_t, std::int32_t);
// Registers the function-pointer type so it can be a QTest data column; addColumn<Op> needs it.
Q_DECLARE_METATYPE(Op)

void TestNumeric::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("down") << 0.4 << 0;
    QTest::newRow("up, never truncated") << 3.6 << 4;
    // A draw just under 1 times 4 gives 3.984. It must round up to 4, the top index counted in
    // fixedSeedShares, not truncate to 3.
    QTest::newRow("top of the index draw") << 3.996 << 4;
    // Halves go to the nearest even integer: 0.5 gives 0, 1.5 and 2.5 both give 2, and -2.5 gives
    // -2.
    QTest::newRow("half to even: 0") << 0.5 << 0;
    QTest::newRow("half to even: 2 from 1.5") << 1.5 << 2;
    QTest::newRow("half to even: 2 from 2.5") << 2.5 << 2;
    QTest::newRow("half to even: 4 from 3.5") << 3.5 << 4;
    QTest::newRow("negative half to even") << -2.5 << -2;
    QTest::newRow("largest") << 2147483647.4 << std::numeric_limits<int>::max();
    // -2147483648.5 lies between -2147483649 and -2147483648 and halves to the even one,
    // -2147483648, which is exactly the smallest int and so still in range.
    QTest::newRow("smallest, a half to even") << -2147483648.5 << std::numeric_limits<int>::min();
}

void TestNumeric::rounding()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundToInt32(value), rounded);
}

void TestNumeric::roundingOverflow_data()
{
    QTest::addColumn<double>("value");
    // 2147483647.5 halves to the even 2147483648, one past the largest int, so it must raise
    // Overflow even though the input is below 2^31.
    QTest::newRow("half above the largest goes to the even 2^31") << 2147483647.5;
    QTest::newRow("below the smallest") << -2147483649.0;
    // NaN and infinity have no integer value and are expected to raise Overflow like out-of-range
    // numbers.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
}

void TestNumeric::roundingOverflow()
{
    QFETCH(double, value);
    try {
        roundToInt32(value);
        // Reached only if roundToInt32 returned. An exception of any type other than RuntimeError
        // is not caught here.
        QFAIL("no run-time error");
    } catch (const RuntimeError &error) {
        QCOMPARE(error.number(), RuntimeError::Overflow);
    }
}

void TestNumeric::checkedArithmetic_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<int>("result");
    constexpr int max = std::numeric_limits<int>::max();
    constexpr int min = std::numeric_limits<int>::min();
    // Each row calls op(a, b). The result column is read only when overflows is false.
    QTest::newRow("kills step") << Op(addChecked) << 41 << 1 << false << 42;
    QTest::newRow("kills at the top") << Op(addChecked) << max - 1 << 1 << false << max;
    // max + 1 exceeds the largest int, and min - 1 in the last row goes below the smallest, so
    // both must throw.
    QTest::newRow("kills past the top") << Op(addChecked) << max << 1 << true << 0;
    QTest::newRow("clock through zero") << Op(subtractChecked) << 0 << 1 << false << -1;
    QTest::newRow("clock at the bottom") << Op(subtractChecked) << min + 1 << 1 << false << min;
    QTest::newRow("clock past the bottom") << Op(subtractChecked) << min << 1 << true << 0;
}

void TestNumeric::checkedArithmetic()
{
    QFETCH(Op, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(bool, overflows);
    QFETCH(int, result);
    try {
        // If op throws, the two checks below are skipped and the catch demands overflows. So a row
        // fails both when it throws unexpectedly and when it fails to throw.
        const int value = op(a, b);
        QVERIFY(!overflows);
        QCOMPARE(value, result);
    } catch (const RuntimeError &error) {
        QVERIFY(overflows);
        QCOMPARE(error.number(), RuntimeError::Overflow);
    }
}

void TestNumeric::indexNarrowing_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("target") << 4 << false;
    QTest::newRow("largest 16-bit") << 32767 << false;
    QTest::newRow("smallest 16-bit") << -32768 << false;
    QTest::newRow("one past") << 32768 << true;
    QTest::newRow("one below") << -32769 << true;
}

void TestNumeric::indexNarrowing()
{
    QFETCH(int, index);
    QFETCH(bool, overflows);
    try {
        // The value must survive the round trip through narrowIndex. The accepted range is -32768
        // to 32767, as the rows show.
        QCOMPARE(int(narrowIndex(index)), index);
        QVERIFY(!overflows);
    } catch (const RuntimeError &error) {
        QVERIFY(overflows);
        QCOMPARE(error.number(), RuntimeError::Overflow);
    }
}

void TestNumeric::pointFaults_data()
{
    QTest::addColumn<float>("edge");
    QTest::addColumn<float>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("ordinary step") << 600.0f << 10.0f << 0;
    // FLT_MAX + FLT_MAX exceeds the float range and must raise Overflow. Infinity plus minus
    // infinity has no value and must raise InvalidOperation.
    QTest::newRow("overflow") << FLT_MAX << FLT_MAX << int(RuntimeError::Overflow);
    QTest::newRow("invalid: infinities cancel")
        << std::numeric_limits<float>::infinity() << -std::numeric_limits<float>::infinity()
        << int(RuntimeError::InvalidOperation);
}

void TestNumeric::pointFaults()
{
    QFETCH(float, edge);
    QFETCH(float, step);
    QFETCH(int, error);
    try {
        // Compares with the plain float sum, 600 + 10 = 610 for the ordinary row. QCOMPARE(error,
        // 0) then fails any fault row that did not throw.
        QCOMPARE(addPoints(edge, step), edge + step);
        QCOMPARE(error, 0);
    } catch (const RuntimeError &raised) {
        // The column holds ints, so the raised number is cast before comparing.
        QCOMPARE(int(raised.number()), error);
    }
}

void TestNumeric::numberText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("no grouping") << 1234567 << "1234567";
    QTest::newRow("negative") << -3 << "-3";
    QTest::newRow("largest") << std::numeric_limits<int>::max() << "2147483647";
    QTest::newRow("smallest") << std::numeric_limits<int>::min() << "-2147483648";
}

void TestNumeric::numberText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    // The leading :: is needed because the slot's own name, numberText, hides the free function
    // inside the class.
    QCOMPARE(::numberText(value), text);
}

// SplitMix64's published outputs for seed 1234567, as doubles from their top
// 53 bits.
void TestNumeric::splitMixReference()
{
    FixedSeedRandom random(1234567);
    // Shifting right by 11 keeps the top 53 bits, and scaling by 2^-53 maps them into [0, 1).
    for (std::uint64_t raw : {6457827717110365317ULL, 3203168211198807973ULL, 9817491932198370423ULL,
                              4593380528125082431ULL, 16408922859458223821ULL})
        QCOMPARE(random.next(), static_cast<double>(raw >> 11) * 0x1.0p-53);
}

// Every run, on every compiler, must present the same targets: the sequence
// is pinned here, so a change of algorithm or seed shows.
void TestNumeric::fixedSeedSequence()
{
    // Both sources use the default seed, so they must agree draw by draw. The hex literals spell
    // each expected double bit for bit.
    FixedSeedRandom first;
    FixedSeedRandom second;
    const std::vector<double> pinned = {0x1.dfb9ca594b25fp-1, 0x1.f2b94b49f6b18p-3, 0x1.7fac6e132009bp-1,
                                       0x1.5f48fce10247bp-1, 0x1.dc2388c42392ap-1, 0x1.59135cb2e84ap-2};
    for (double expected : pinned) {
        const double value = first.next();
        QCOMPARE(value, expected);
        QCOMPARE(second.next(), value);
    }
}

// Targets 0 and 4 come half as often as 1 to 3.
void TestNumeric::fixedSeedShares()
{
    FixedSeedRandom random;
    // 400000 draws, so the 0.005 tolerance allows 2000 draws of deviation per index.
    constexpr int kDraws = 400000;
    int counts[5] = {};
    for (int i = 0; i < kDraws; ++i) {
        const double u = random.next();
        QVERIFY(u >= 0.0 && u < 1.0);
        // Rounding u * 4 gives index 0 for u in [0, 0.125], index 4 for [0.875, 1), and the other
        // indexes 0.25 wide each. That yields the expected shares. Because u < 1 was checked
        // above, the index never reaches 5.
        ++counts[roundToInt32(u * 4.0)];
    }
    const double expected[5] = {0.125, 0.25, 0.25, 0.25, 0.125};
    for (int index = 0; index < 5; ++index)
        QVERIFY2(std::abs(counts[index] / double(kDraws) - expected[index]) < 0.005,
                 qPrintable(QString::number(index)));
}

// The applicationless main creates no application object, which these non-GUI checks do not need.
QTEST_APPLESS_MAIN(TestNumeric)
#include "tst_numeric.moc"
