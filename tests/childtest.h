#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

// How long a child may take to reach each step of its scenario: far longer
// than it needs even on a machine busy with other work, so that only a
// child that hangs runs into it.
constexpr int kChildDeadlineMs = 120000;

// The main of a test that watches what can only be seen from outside: run
// as "TEST --child SCENARIO" it is the child that plays SCENARIO, otherwise
// it runs the test object, which starts such children.
template <typename Test>
int childTestMain(int argc, char *argv[], int (*runChild)(const QString &scenario))
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(QString::fromLocal8Bit(argv[2]));
    Test test;
    return QTest::qExec(&test, argc, argv);
}
