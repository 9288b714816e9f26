/*
 * Checks that formatGeneral rounds to fifteen significant digits, drops trailing zeros and takes
 * another decimal separator.
 */
#include "calc/NumberFormat.h"

#include <gtest/gtest.h>

using orbika::formatGeneral;

TEST(NumberFormat, GeneralFormatWithFifteenSignificantDigits)
{
    struct Case
    {
        double value;
        const char *text;
    };
    // Sixteen integer digits or a value of 0.000001 switch to an exponent, written without plus
    // sign or padding zeros; 0.00001 stays plain.
    const Case cases[] = {
        {2, "2"},
        {0, "0"},
        {-3.5, "-3.5"},
        {2.8947, "2.8947"},
        {0.0101, "0.0101"},
        {100.0 / 3, "33.3333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {99.99999999999999, "100"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1.23456789012346E15"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatGeneral(c.value).toStdString(), c.text) << c.value;
    EXPECT_EQ(formatGeneral(0.5, u','), "0,5");
}
