/*
 * Times MixerSound's commands directly, changing the working directory so that the same file names
 * resolve to the big, small and long variants. A first MixerSound takes the one-time library load
 * and is destroyed, a second one takes the opening of the output, and the loops after that time
 * repeated music plays and overlapping hits on the output already open. Results go to stdout as
 * name value lines, with resident memory read from /proc/self/statm.
 */
#include "playbench.h"

#include "mixersound.h"
#include "stats.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRepeats = 20;
constexpr int kOverlappingHits = 16; // as many as the mixer plays together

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

// statm counts pages and its second field is resident pages: e.g. 25000 pages of 4096 bytes give
// 102.4 decimal megabytes.
double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

} // namespace

int runPlayBench(const char *folder)
{
    namespace fs = std::filesystem;
    const fs::path root(folder);
    std::error_code error;
    // A missing folder stops the part with exit code 1 before any sound command runs.
    fs::current_path(root / "small", error);
    if (error) {
        std::fprintf(stderr, "huntbench: %s: %s\n", folder, error.message().c_str());
        return 1;
    }

    {
        MixerSound loader;
        // The first command, whichever it is, loads SDL2_mixer; a "stop" opens nothing.
        print("load", timedCommand(loader, "stop nexusbattle.mp3"));
    }
    MixerSound sound;
    // The first "play" opens the audio output; SDL2_mixer stays loaded from above.
    print("open", timedCommand(sound, "play nexusbattle.mp3"));
    sound.mciExecute("stop nexusbattle.mp3");

    for (const char *size : {"big", "small"}) {
        fs::current_path(root / size);
        std::vector<double> plays;
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            // Each play is followed by an untimed stop, so every timed play starts from silence.
            plays.push_back(timedCommand(sound, "play nexusbattle.mp3"));
            sound.mciExecute("stop nexusbattle.mp3");
        }
        print(std::string("music.") + size, median(plays));
        print(std::string("music.") + size + ".max", percentile(plays, 1.0));
    }

    // The first hit of a file decodes it; the later ones play that copy.
    for (const char *length : {"small", "long"}) {
        fs::current_path(root / length);
        print(std::string("hit.") + length + ".first", timedCommand(sound, "play bdish.wav"));
        std::vector<double> hits;
        for (int repeat = 1; repeat < kRepeats; ++repeat) {
            hits.push_back(timedCommand(sound, "play bdish.wav"));
            // Sampled once kOverlappingHits plays have been issued, counting the first: at repeat
            // 15, 16 hits have started.
            if (repeat + 1 == kOverlappingHits)
                print(std::string("hit.") + length + ".rss", residentMb());
        }
        print(std::string("hit.") + length, median(hits));
        print(std::string("hit.") + length + ".max", percentile(hits, 1.0));
    }
    return 0;
}
