/*
 * Defines the values both boxes share, empty or zero at first.
 */
#include "ui/common_module.h"

namespace kanolu
{

QString msgText;
int16_t msgButtons = 0;
QString msgTitle;
QString msgButtonText;
int16_t msgResult = 0;
QString inputDefault;
QString inputResult;

} // namespace kanolu
