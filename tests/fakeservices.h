#pragma once

#include "messagebox.h"
#include "randomsource.h"
#include "soundcommands.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// A random source that yields a script of values, over and over.
class ScriptedRandom final : public RandomSource
{
public:
    explicit ScriptedRandom(std::vector<double> script)
        : m_script(std::move(script))
    {
    }

    double next() override { return m_script[m_taken++ % m_script.size()]; }

    std::size_t taken() const { return m_taken; }

private:
    std::vector<double> m_script;
    std::size_t m_taken = 0;
};

// The real program's sequence, as a script.
inline std::vector<double> fixedSeedScript(int count)
{
    FixedSeedRandom random;
    std::vector<double> script;
    for (int i = 0; i < count; ++i)
        script.push_back(random.next());
    return script;
}

// A message box that the test answers: it records what it was shown and
// runs whatever the test wants to happen while it is open.
class AnsweredMessageBox final : public MessageBox
{
public:
    struct Shown
    {
        QString prompt;
        int style;
        QString title;
    };

    void msgBox(QWidget *, const QString &prompt, int style, const QString &title) override
    {
        shown.push_back({prompt, style, title});
        if (whileOpen)
            whileOpen();
    }

    std::vector<Shown> shown;
    std::function<void()> whileOpen;
};

// Records every sound command; the game never reads a result.
class RecordingSound final : public SoundCommands
{
public:
    void mciExecute(const char *command) override
    {
        commands << QString::fromLocal8Bit(command);
        if (onCommand)
            onCommand(commands.last());
    }

    QStringList commands;
    std::function<void(const QString &)> onCommand;
};
