#pragma once
// What screen readers are told of Form1: the window lists only the controls
// in its client area, and a value list is named after its channel.

class QWidget;

namespace kalovin {

// Puts the window's and the value lists' accessible interfaces in place of
// Qt's; once, before the first window is built.
void installAccessibility();

// Tells screen readers that a control came into view or left it, as for a
// control shown or hidden: the panel does so as the window's height changes.
void announceInView(QWidget *control, bool inView);

} // namespace kalovin
