#pragma once
// The window as started and its two questions, shot for a comparison with
// another start of the program (tst_e2e_fonts, tst_e2e_desktops).

#include "desktop.h"

#include <QString>

namespace e2e {

struct Session;

struct Look {
    Shot window, exitBox, copyBox;
};

// The window once settled, then the exit question (Yes and No) and the copy
// question (OK and Cancel), each once painted and then answered with Escape.
// Empty, or what went wrong.
QString lookWithQuestions(Session &run, Look *out);

// Where two looks differ, a sentence for each view that does, with where its
// shots were saved: the artifacts' folder PREFIX-<the test row>, as
// VIEW-WANTNAME.png and VIEW-HAVENAME.png. Empty if they are the same.
QString lookDifferences(
    const Look &want, const Look &have, const QString &prefix, const QString &wantName, const QString &haveName);

void saveShot(const Shot &shot, const QString &file);

} // namespace e2e
