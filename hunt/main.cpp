/*
 * Creates the real services (fixed-seed random, Qt message box, mixer sound) before the window,
 * which keeps references to them, then shows it and runs the event loop.
 */
#include "form1.h"
#include "messagebox.h"
#include "mixersound.h"
#include "randomsource.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    FixedSeedRandom random;
    QtMessageBox messageBox;
    MixerSound sound;
    Form1 form({random, messageBox, sound});
    form.show();
    return app.exec();
}
