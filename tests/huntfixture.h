#pragma once

#include "fakeservices.h"
#include "form1.h"

#include <QTest>

#include <vector>

// One window on scripted services, shown (offscreen) so that its repaints
// really paint.
struct HuntFixture
{
    explicit HuntFixture(std::vector<double> script = {0.5})
        : random(std::move(script))
        , form({random, box, sound})
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }

    ScriptedRandom random;
    AnsweredMessageBox box;
    RecordingSound sound;
    Form1 form;
};
