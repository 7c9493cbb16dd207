#pragma once
// What screen readers are told of Form1: the window lists only the controls
// in its client area and its status line, and a value list is named after
// its channel.

class QString;
class QWidget;

namespace kalovin {

// Puts the window's and the value lists' accessible interfaces in place of
// Qt's; once, before the first window is built.
void installAccessibility();

// Gives the window what describe() needs to be heard: where Qt cannot tell
// a screen reader a new description (before 6.8), a status line, never
// drawn, that says it instead.
void addStatusLine(QWidget *window);

// Gives `control` the accessible description `text`, which a screen reader
// says at once if `control` has the focus.
void describe(QWidget *control, const QString &text);

// Tells screen readers that a control came into view or left it, as for a
// control shown or hidden: the panel does so as the window's height changes.
void announceInView(QWidget *control, bool inView);

} // namespace kalovin
