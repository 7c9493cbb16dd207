// The window's hints on X11, sent to the X server directly.
#include "window.h"

#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace kalovin::ui {

namespace {

// The X server connection when the program runs on xcb, else null (the
// offscreen platform answers the X11 interface too, with no connection).
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_intern_atom_cookie_t askAtom(xcb_connection_t *c, const char *name)
{
    return xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
}

xcb_atom_t atom(xcb_connection_t *c, xcb_intern_atom_cookie_t cookie)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void skipTaskbar(QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    // Both names asked before either answer is awaited: one round trip to
    // the server instead of two, on the way to the window's first map.
    const auto stateCookie = askAtom(c, "_NET_WM_STATE");
    const auto skipCookie = askAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t state = atom(c, stateCookie);
    const xcb_atom_t skip = atom(c, skipCookie);
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE)
        return;

    // Keep whatever states Qt or anyone else put there; Qt merges the same way.
    std::vector<xcb_atom_t> atoms;
    const auto cookie = xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto *data = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        atoms.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    for (xcb_atom_t a : atoms) {
        if (a == skip)
            return;
    }
    atoms.push_back(skip);
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

void flushDisplay()
{
    if (xcb_connection_t *c = x11Connection())
        xcb_flush(c);
}

Qt::WindowFlags fixedFrameFlags() { return {}; }

} // namespace kalovin::ui
