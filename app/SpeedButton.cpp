#include "app/SpeedButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace zandor {

namespace {

// The 3-D colours of the silver scheme the window is drawn in.
const QColor kHighlight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);

} // namespace

void SpeedButton::setShowsRunning(bool running)
{
    if (showsRunning_ == running)
        return;
    showsRunning_ = running;
    update();
}

void SpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    if (isEnabled()) {
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        return;
    }
    if (showsRunning_) {
        // Drawn like the enabled button: its caption in its own colour.
        opt.state |= QStyle::State_Enabled;
        const QColor caption = palette().color(QPalette::Active, QPalette::ButtonText);
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            opt.palette.setColor(group, QPalette::ButtonText, caption);
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        return;
    }
    // The flat face without its caption, then the caption embossed.
    const QString caption = opt.text;
    opt.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    p.setFont(font());
    p.setPen(kHighlight);
    p.drawText(rect().translated(1, 1), flags, caption);
    p.setPen(kShadow);
    p.drawText(rect(), flags, caption);
}

} // namespace zandor
