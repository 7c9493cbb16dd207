#pragma once

class QWidget;
struct xcb_connection_t;

namespace kalovin::ui {

// The X server connection when the program runs on xcb, else null (the
// offscreen platform answers the X11 interface too, with no connection).
xcb_connection_t *x11Connection();

// Asks the window manager to leave the window out of the task bar. On X11 this
// is _NET_WM_STATE_SKIP_TASKBAR on the unmapped window: call it before every
// map (from showEvent), since window managers drop the state on unmap.
// Elsewhere it does nothing.
void skipTaskbar(QWidget *window);

// Brings the window back from minimised or full-screen, which window managers
// (openbox, xfwm4) do on request whatever the hints say. Without a task-bar entry a
// minimised window could not be found again. Call it on every
// QEvent::WindowStateChange.
void keepNormalState(QWidget *window);

// Places a dialog that is being shown (call it from its showEvent, once its
// size is settled) with its client area centred on the owner's.
void centreOn(QWidget *dialog, const QWidget *owner);

} // namespace kalovin::ui
