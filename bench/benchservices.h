#pragma once

#include "messagebox.h"
#include "randomsource.h"
#include "soundcommands.h"

#include <cstddef>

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
    void msgBox(const QString &, int, const QString &) override { ++m_shown; }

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
