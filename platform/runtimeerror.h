#pragma once

#include <QString>

#include <exception>
#include <utility>

// A failure inside a handler that the game does not handle: it ends the
// program with an error report, never a silent wrong state.
class RuntimeError : public std::exception
{
public:
    enum Number {
        InvalidOperation = 5,
        Overflow = 6,
        NoSuchElement = 9,
        DivisionByZero = 11,
        SoundLibraryMissing = 48,
    };

    explicit RuntimeError(Number number);

    Number number() const { return m_number; }
    QString words() const;
    const char *what() const noexcept override;

private:
    Number m_number;
};

// Shows the error report and ends the program with a failure status.
[[noreturn]] void reportRuntimeErrorAndExit(const RuntimeError &error);

constexpr int kRuntimeErrorExitStatus = 1;

// Every handler that the toolkit calls runs inside this guard, so no
// exception ever crosses Qt's event loop.
template <typename Handler>
void runHandler(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const RuntimeError &error) {
        reportRuntimeErrorAndExit(error);
    }
}
