/*
 * Pins how a tagged report text is read back: readTag fetches one value by its tag name, and
 * loadReportText turns such values into the codes and TNM items of a StagingInputs. Both run on
 * literal texts, some malformed on purpose, to fix what an unreadable value leaves behind.
 */
#include "reports/ReportText.h"

#include <gtest/gtest.h>

using namespace orbika;

namespace {
const QString example = "<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3"
                        "<c11_>2a<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>";
}

TEST(ReadTag, ValuesOfAWholeReport)
{
    EXPECT_EQ(readTag(example, "id_"), "caso 17");
    EXPECT_EQ(readTag(example, "C11_"), "2a");
    EXPECT_EQ(readTag(example, "oggi"), "14/12/2018");
    EXPECT_EQ(readTag(example, "missing"), "");
}

TEST(ReadTag, MalformedValuesReadEmpty)
{
    EXPECT_EQ(readTag("<id_>  Caso  <c01_>", "id_"), "caso");
    EXPECT_EQ(readTag("<id_>a>b<c01_>", "id_"), ""); // a ">" empties the value
    EXPECT_EQ(readTag("<id_>no following tag", "id_"), ""); // no "<" after it
    // 499 and 500 characters sit on either side of the length limit: the longer value is dropped
    // whole, not cut.
    EXPECT_EQ(readTag("<id_>" + QString(499, 'x') + "<end!>", "id_"), QString(499, 'x'));
    EXPECT_EQ(readTag("<id_>" + QString(500, 'x') + "<end!>", "id_"), "");
    EXPECT_EQ(readTag(example + "<id_>second<end!>", "id_"), "caso 17"); // the first report wins
}

TEST(LoadReportText, AppliesCodesAndTnmAsTheCalculatorDoes)
{
    StagingInputs in;
    loadReportText(example, in);
    EXPECT_EQ(in.id, "caso 17");
    EXPECT_EQ(in.location, code::Central);
    EXPECT_EQ(in.size, code::Size2To3);
    EXPECT_EQ(in.histology, code::Adk);
    EXPECT_EQ(in.ctResult, code::Positive);
    EXPECT_EQ(in.ebusResult, code::Negative);
    EXPECT_EQ(in.tnmT, "2a");
    EXPECT_EQ(in.tnmN, "0");
    EXPECT_EQ(in.mediastinoscopyResult, code::NotDone);
}

TEST(LoadReportText, InvalidCodesLeaveTheGroupAndMissingMediastinoscopyIsNotDone)
{
    // The preset values tell a field left alone from one that was written: size and cea must
    // survive the load, while location and the mediastinoscopy result must change.
    StagingInputs in;
    in.size = code::Size3To7;
    in.cea = code::CeaBelow5;
    in.location = code::Central;
    in.mediastinoscopyResult = code::Positive;
    loadReportText("<c01_> 1 <c02_>7<c04_>02<c11_>x<c12_>9<c13_>1A<end!>", in);
    EXPECT_EQ(in.location, code::Peripheral); // blanks around a code are trimmed
    EXPECT_EQ(in.size, code::Size3To7); // 7 is no size
    EXPECT_EQ(in.histology, code::HistologyUnknown); // "02" is no code
    EXPECT_EQ(in.cea, code::CeaBelow5); // missing tag
    EXPECT_EQ(in.tnmT, "X");
    EXPECT_EQ(in.tnmN, "");
    EXPECT_EQ(in.tnmM, "1a");
    EXPECT_EQ(in.mediastinoscopyResult, code::NotDone);
}
