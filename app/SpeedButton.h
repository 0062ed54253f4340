#pragma once
#include <QToolButton>

namespace zandor {

// A flat speed button with a caption. Disabled, its caption is drawn
// embossed: grey text over a white copy one pixel down and right, so the
// user still sees which commands exist. While its own command runs it is
// disabled but keeps its caption colour, so "WRITING ..." reads as clearly
// as "Write Chip".
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;

    void setShowsRunning(bool running);
    bool showsRunning() const { return showsRunning_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool showsRunning_ = false;
};

} // namespace zandor
