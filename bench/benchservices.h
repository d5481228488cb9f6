#pragma once

#include "form1.h"
#include "messagebox.h"
#include "randomsource.h"
#include "soundcommands.h"

#include <QTest>

#include <cstddef>
#include <cstdio>

// The fixed-seed sequence of the real program, counted: two draws mean a
// respawn happened.
class CountingRandom final : public RandomSource
{
public:
    double next() override
    {
        ++m_draws;
        return m_random.next();
    }

    std::size_t draws() const { return m_draws; }

private:
    FixedSeedRandom m_random;
    std::size_t m_draws = 0;
};

// Dismissed as soon as it opens.
class AnsweredAtOnce final : public MessageBox
{
public:
    void msgBox(QWidget *, const QString &, int, const QString &) override { ++m_shown; }

    int shown() const { return m_shown; }

private:
    int m_shown = 0;
};

// Sound is measured on its own; here it would only add its thread's load.
class NoSound final : public SoundCommands
{
public:
    void mciExecute(const char *) override {}
};

// The real window on the bench's services, shown on the current platform.
struct BenchHunt
{
    CountingRandom random;
    AnsweredAtOnce box;
    NoSound sound;
    Form1 form{{random, box, sound}};

    bool show()
    {
        form.show();
        if (QTest::qWaitForWindowExposed(&form))
            return true;
        std::fprintf(stderr, "huntbench: the window was never exposed\n");
        return false;
    }
};
