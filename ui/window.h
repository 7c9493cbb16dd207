#pragma once
// What the window asks of the window manager. The platform's part is in
// window_xcb.cpp, window_win.cpp or window_generic.cpp, as the build chooses.

#include <Qt>

class QWidget;

namespace kalovin::ui {

// The flags beyond the title bar and close box that give the window its fixed
// dialog frame here; none on X11.
Qt::WindowFlags fixedFrameFlags();

// Asks the window manager to leave the window out of the task bar. On X11 this
// is _NET_WM_STATE_SKIP_TASKBAR on the unmapped window: call it before every
// map (from showEvent), since window managers drop the state on unmap. On
// Windows the window gets an owner that is never shown. Elsewhere it does
// nothing.
void skipTaskbar(QWidget *window);

// Sends what is still buffered for the X server, so that a window hidden just
// before the program ends goes at once. Elsewhere it does nothing.
void flushDisplay();

// Brings the window back from minimised, full-screen or maximised, which
// window managers (openbox, xfwm4) and Wayland compositors (weston) do on
// request whatever the hints say, and keeps a window of fixed size at its
// size where a compositor resizes it. Without a task-bar entry a minimised
// window could not be found again. Call it once the window is shown and on
// every QEvent::WindowStateChange.
void keepNormalState(QWidget *window);

// Places a dialog that is being shown (call it from its showEvent, once its
// size is settled) with its client area centred on the owner's.
void centreOn(QWidget *dialog, const QWidget *owner);

} // namespace kalovin::ui
