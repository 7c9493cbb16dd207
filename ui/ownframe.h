#pragma once
// The program's own window frame, where it has to draw one: on a Wayland
// compositor that leaves the frames to the programs (weston, mutter) or lets
// a program draw its own (kwin). Qt's frame there offers minimise and
// maximise whatever the window's flags, and a window of fixed size has
// neither; this one is a title bar with the title and a close box, and a
// border. Where the compositor or the window manager draws the frame (X11,
// Windows, sway on Wayland) nothing changes.

#include <QMargins>

class QWidget;

namespace kalovin::ui {

// Whether this run's windows get the program's own frame.
bool drawsOwnFrame();

// Gives a top-level window that is not yet shown the program's own frame, if
// drawsOwnFrame(): Qt draws none round it, and its client area moves inside
// the frame (its layout's, or its children's, with a fixed size grown to
// match). The title bar moves the window; its close box closes it.
void addOwnFrame(QWidget *window);

// The frame's widths round the window's client area: none without it.
QMargins ownFrameMargins(const QWidget *window);

} // namespace kalovin::ui
