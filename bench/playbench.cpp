#include "playbench.h"

#include "mixersound.h"
#include "stats.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 20;

double timedCommand(MixerSound &sound, const char *command)
{
    const Clock::time_point start = Clock::now();
    sound.mciExecute(command);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void print(const std::string &name, double value)
{
    std::printf("%s %.6f\n", name.c_str(), value);
}

} // namespace

int runPlayBench(const char *folder)
{
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code error;
    fs::current_path(root / "small", error);
    if (error) {
        std::fprintf(stderr, "huntbench: %s: %s\n", folder, error.message().c_str());
        return 1;
    }

    MixerSound sound;
    // The first command, whichever it is, opens the audio output.
    print("open", timedCommand(sound, "stop nexusbattle.mp3"));

    for (const char *size : {"big", "small"}) {
        fs::current_path(root / size);
        std::vector<double> plays;
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            plays.push_back(timedCommand(sound, "play nexusbattle.mp3"));
            sound.mciExecute("stop nexusbattle.mp3");
        }
        print(std::string("music.") + size, median(plays));
        print(std::string("music.") + size + ".max", percentile(plays, 1.0));
    }

    std::vector<double> hits;
    for (int repeat = 0; repeat < kRepeats; ++repeat)
        hits.push_back(timedCommand(sound, "play bdish.wav"));
    print("hit", median(hits));
    print("hit.max", percentile(hits, 1.0));
    return 0;
}
