#include "cadencebench.h"
#include "driver.h"
#include "paintbench.h"
#include "playbench.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

// huntbench SOUNDS HUNT MINIMALWINDOW runs everything and prints the table;
// the driver runs the parts "paint", "cadence" and "play SOUNDS" in
// processes of their own.
int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "paint") == 0)
        return runPaintBench(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "cadence") == 0)
        return runCadenceBench(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "play") == 0)
        return runPlayBench(argv[2]);
    if (argc == 4) {
        QCoreApplication app(argc, argv);
        return runDriver(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                         QString::fromLocal8Bit(argv[3]));
    }
    std::fprintf(stderr, "usage: huntbench SOUNDS HUNT MINIMALWINDOW (see bench/run.sh)\n");
    return 2;
}
