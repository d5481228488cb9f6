/*
 * Turns each RuntimeError number into text, lowercase for what() and capitalised for the dialog,
 * and shows the dialog before ending the program.
 */
#include "runtimeerror.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

RuntimeError::RuntimeError(Number number)
    : m_number(number)
{
}

QString RuntimeError::words() const
{
    // A value outside the named numbers falls through the switch to the unknown text.
    switch (m_number) {
    case InvalidOperation:
        return QStringLiteral("Invalid floating-point operation");
    case Overflow:
        return QStringLiteral("Overflow");
    case NoSuchElement:
        return QStringLiteral("Control array element does not exist");
    case DivisionByZero:
        return QStringLiteral("Division by zero");
    case SoundLibraryMissing:
        return QStringLiteral("Sound library could not be loaded");
    }
    return QStringLiteral("Unknown error");
}

const char *RuntimeError::what() const noexcept
{
    switch (m_number) {
    case InvalidOperation:
        return "invalid floating-point operation";
    case Overflow:
        return "overflow";
    case NoSuchElement:
        return "control array element does not exist";
    case DivisionByZero:
        return "division by zero";
    case SoundLibraryMissing:
        return "sound library could not be loaded";
    }
    return "unknown error";
}

void reportRuntimeErrorAndExit(const RuntimeError &error)
{
    // The title is the application's name, and the text reads, for example, "Run-time error 6:"
    // then a blank line and "Overflow".
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(),
                    QStringLiteral("Run-time error %1:\n\n%2").arg(error.number()).arg(error.words()),
                    QMessageBox::Ok);
    box.exec();
    // Flushes every open C output stream before the process ends with status 1.
    std::fflush(nullptr);
    std::exit(kRuntimeErrorExitStatus);
}
