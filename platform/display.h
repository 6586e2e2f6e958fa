#pragma once
// Screen units and fonts. Layout code keeps its sizes in twips (1/1440
// inch); they become pixels at the screen's logical DPI (15 twips a pixel
// at 96 dpi).
#include <QFont>
#include <QRect>

class QWidget;

namespace kanolu {

double twipsPerPixelX();
double twipsPerPixelY();
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);
// Places and sizes a widget from twips.
void setGeometryTwips(QWidget *w, double left, double top, double width, double height);

// The program's font: Arial, which resolves to the metric-compatible
// Liberation Sans; 9.75 points unless told otherwise.
QFont programFont(double points = 9.75, bool bold = false);
// Makes "Arial" resolve to Liberation Sans for the whole program.
void installFontSubstitutes();

// Screen size in twips.
double screenWidthTwips();
double screenHeightTwips();

// Places a window in the middle of the screen.
void centreForm(QWidget *window);

} // namespace kanolu
