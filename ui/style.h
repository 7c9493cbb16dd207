#pragma once
// The application style: the desktop's own, with three behaviours pinned so
// the window acts the same on every desktop.

#include <QProxyStyle>

namespace kalovin::ui {

class KalovinStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

}  // namespace kalovin::ui
