#include "NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orbika {

QString formatGeneral(double value, QChar decimalPoint)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");

    // Digits and decimal exponent of the value rounded to 15 significant digits.
    char sci[40];
    std::snprintf(sci, sizeof sci, "%.14e", value);
    const char *e = std::strchr(sci, 'e');
    const int exponent = std::atoi(e + 1);

    char out[64];
    // Fixed notation unless the value is tiny or has more whole digits than the precision holds.
    if (exponent >= 15 || std::fabs(value) < 1e-5) {
        // Scientific: mantissa without trailing zeros, "E", signed exponent without padding.
        std::string mantissa(sci, static_cast<size_t>(e - sci));
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0')
                mantissa.pop_back();
            if (mantissa.back() == '.')
                mantissa.pop_back();
        }
        std::snprintf(out, sizeof out, "%sE%s%d", mantissa.c_str(), exponent < 0 ? "-" : "", std::abs(exponent));
    } else {
        const int decimals = exponent >= 14 ? 0 : 14 - exponent;
        std::snprintf(out, sizeof out, "%.*f", decimals, value);
        if (std::strchr(out, '.')) {
            size_t n = std::strlen(out);
            while (out[n - 1] == '0')
                out[--n] = '\0';
            if (out[n - 1] == '.')
                out[--n] = '\0';
        }
    }
    QString text = QString::fromLatin1(out);
    if (decimalPoint != u'.')
        text.replace(u'.', decimalPoint);
    return text;
}

} // namespace orbika
