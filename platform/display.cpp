/*
 * Converts between twips and pixels at the primary screen's logical DPI, and places windows and
 * picks fonts for the layout code. The DPI is asked for at each conversion and not cached; without
 * a screen or a usable value it is taken as 96.
 */
#include "platform/display.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace kanolu {

namespace {
double dpiX()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const double d = s->logicalDotsPerInchX();
        if (d > 0)
            return d;
    }
    return 96.0;
}
double dpiY()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const double d = s->logicalDotsPerInchY();
        if (d > 0)
            return d;
    }
    return 96.0;
}
} // namespace

double twipsPerPixelX() { return 1440.0 / dpiX(); }
double twipsPerPixelY() { return 1440.0 / dpiY(); }
// Rounds to the nearest pixel: at 96 dpi 100 twips are 6.67 pixels and become 7, while 7 twips
// become 0.
int twipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelX())); }
int twipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / twipsPerPixelY())); }
double pixelsToTwipsX(int pixels) { return pixels * twipsPerPixelX(); }
double pixelsToTwipsY(int pixels) { return pixels * twipsPerPixelY(); }

void setGeometryTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width), twipsToPixelsY(height));
}

QFont programFont(double points, bool bold)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void installFontSubstitutes()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}

double screenWidthTwips()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwipsX(s->geometry().width()) : 0;
}

double screenHeightTwips()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwipsY(s->geometry().height()) : 0;
}

void centreForm(QWidget *window)
{
    QScreen *s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect screen = s->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The frame counts towards the size, since move() places the frame's corner: on a 1920 pixel
    // area, an 800 wide window in an 810 wide frame has 10 extra and a left of 555.
    const int frameExtraX = frame.width() - window->width();
    const int frameExtraY = frame.height() - window->height();
    const int left = (screen.width() - window->width() - frameExtraX) / 2;
    const int top = (screen.height() - window->height() - frameExtraY) / 2;
    // The available area need not start at 0, as beside a panel or on a second screen, so its
    // corner is added.
    window->move(screen.left() + left, screen.top() + top);
}

} // namespace kanolu
