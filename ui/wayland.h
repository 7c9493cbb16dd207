#pragma once
// The Wayland compositor as the program asks it itself, before Qt connects
// or beside it: where its socket is, and whether it draws the windows'
// frames. On X11 or Windows there is none to ask (wayland_none.cpp).

#include <QByteArray>

namespace kalovin::ui {

// The socket of the Wayland display `name`; empty if XDG_RUNTIME_DIR, where
// a relative name lies, is not set.
QByteArray waylandSocket(const QByteArray &name);

// Whether the Wayland compositor at WAYLAND_DISPLAY draws the windows'
// frames even where a window asks to draw its own: asked of the compositor
// through xdg-decoration on a window of the program's own that it never
// shows. True where the compositor insists on its frame (sway); false where
// it lets the program draw it (kwin), offers no xdg-decoration and leaves
// the frames to the programs (weston, mutter), or does not answer. Windows
// draws every window's frame.
bool compositorDrawsFrames();

} // namespace kalovin::ui
