// The Windows window (win/) shows the toolbar pictures of the Qt window:
// its bitmaps are these pictures, normal and disabled, on the silver of the
// window. With ZANDOR_WRITE_PICTURES=DIR the test writes them there
// instead (win/pictures/ is made so).
#include "tests/app/AppFixture.h"
#include "tests/port/RegisterPort.h"

#include <QPainter>
#include <cstdlib>

#include "form/Layout.h"

using namespace zandor;

namespace {

struct PicturesFixture : zt::FormFixture<RegisterPort> {};

QImage OnSilver(const QIcon& icon, QIcon::Mode mode)
{
    QImage out(16, 16, QImage::Format_RGB888);
    out.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&out);
    p.drawPixmap(0, 0, icon.pixmap(16, 16, mode));
    return out;
}

} // namespace

TEST_F(PicturesFixture, TheWindowsBitmapsAreTheQtWindowsPictures)
{
    const char* write = std::getenv("ZANDOR_WRITE_PICTURES");
    const QToolButton* buttons[] = {f.SpeedButton1, f.save, f.Hex, f.Disa, f.SpeedButton6};
    for (int i = 0; i < 5; ++i)
        for (int disabled = 0; disabled < 2; ++disabled) {
            const QImage drawn = OnSilver(buttons[i]->icon(), disabled ? QIcon::Disabled : QIcon::Normal);
            const QString name = QStringLiteral("%1-%2.bmp").arg(buttons[i]->objectName(),
                                                               disabled ? QStringLiteral("disabled") : QStringLiteral("normal"));
            if (write && *write) {
                ASSERT_TRUE(drawn.save(QString::fromUtf8(write) + QLatin1Char('/') + name, "BMP"));
                continue;
            }
            const QImage bitmap =
                QImage(QStringLiteral(ZANDOR_SOURCE_DIR "/win/pictures/") + name).convertToFormat(QImage::Format_RGB888);
            ASSERT_EQ(bitmap.size(), QSize(16, 16)) << name.toStdString();
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    EXPECT_EQ(bitmap.pixel(x, y), drawn.pixel(x, y)) << name.toStdString() << " at " << x << "," << y;
        }
}
