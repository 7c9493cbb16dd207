#pragma once
// The two controls of the preview, painted for speed: the preview repaints
// whole with every slider step on the background. Each draws exactly the
// pixels of the Qt control it stands for.

#include <QFrame>
#include <QLabel>
#include <QStaticText>

namespace kalovin {

// A picture area with the 2-pixel sunken border. Qt draws that border with
// four polylines through the raster engine's cosmetic stroker, pixel by pixel:
// a third of a slider step. The same pixels as filled rectangles.
class PictureArea final : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The sample text, drawn from a layout kept until its text or font changes:
// QLabel lays out and shapes its text again on every paint.
class SampleLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStaticText laidOut_;
    QFont laidOutFont_;
};

} // namespace kalovin
