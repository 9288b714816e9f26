#pragma once

#include <QString>

namespace orbika {

// A number as the user sees it: the general format with at most 15 significant digits, no trailing zeros,
// and the given decimal separator.
QString formatGeneral(double value, QChar decimalPoint = u'.');

} // namespace orbika
