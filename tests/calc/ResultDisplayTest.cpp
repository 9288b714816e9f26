/*
 * Checks how a finished estimate becomes what the user sees: number, colour and text keys, the
 * marker's place on the bar, and the pathway fill. The functions work from the values passed to
 * them and need no order of calls.
 */
#include "calc/ResultDisplay.h"

#include <gtest/gtest.h>

using namespace orbika;

// The value is held between 1 and 99 and percent truncates it, but the colour follows the
// untruncated value: lime below 8, yellow below 11, then red, so 10.99 shows 10 and is yellow. A
// negative TBNA or EBUS changes the texts only outside the lime band. A mediastinoscopy result
// overrides the bands and hides the percentage.
TEST(ResultDisplay, ClampsTruncatesAndColoursByTheValueItself)
{
    struct Case
    {
        double estimate;
        int tbna, ebus, med;
        double value;
        int percent;
        bool showPercent;
        BandColour colour;
        const char *title;
        const char *comment;
    };
    using C = BandColour;
    const int na = code::NotDone, pos = code::Positive, neg = code::Negative;
    const Case cases[] = {
        {0.618423722334554, na, na, na, 1, 1, true, C::Lime, "txt_threshold_satisfied", "txt_risk_below_threshold"},
        {7.9, na, na, na, 7.9, 7, true, C::Lime, "txt_threshold_satisfied", "txt_risk_below_threshold"},
        {8, na, na, na, 8, 8, true, C::Yellow, "txt_threshold_not_reached", nullptr},
        {10.763087151, na, na, na, 10.763087151, 10, true, C::Yellow, "txt_threshold_not_reached", nullptr},
        {10.99, na, na, na, 10.99, 10, true, C::Yellow, "txt_threshold_not_reached", nullptr},
        {11, na, na, na, 11, 11, true, C::Red, "txt_threshold_not_reached", nullptr},
        {150, na, na, na, 99, 99, true, C::Red, "txt_threshold_not_reached", nullptr},
        {52.9249602452283, na, neg, na, 52.9249602452283, 52, true, C::Red, "txt_threshold_not_reached_cytology",
         "txt_confirm_by_surgery"},
        {9, neg, na, na, 9, 9, true, C::Yellow, "txt_threshold_not_reached_cytology", "txt_confirm_by_surgery"},
        {5, neg, na, na, 5, 5, true, C::Lime, "txt_threshold_satisfied", "txt_risk_below_threshold"},
        {74, na, na, neg, 74, 74, false, C::Lime, "txt_mediastinoscopy_title", "txt_after_surgery_eligible"},
        {4, na, na, pos, 4, 4, false, C::Red, "txt_mediastinoscopy_title", "txt_after_surgery_ruled_out"},
        {30, pos, neg, pos, 30, 30, false, C::Red, "txt_mediastinoscopy_title", "txt_after_surgery_ruled_out"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.estimate);
        StagingInputs in;
        in.tbnaResult = c.tbna;
        in.ebusResult = c.ebus;
        in.mediastinoscopyResult = c.med;
        const EstimateDisplay d = describeEstimate(c.estimate, in);
        EXPECT_DOUBLE_EQ(d.value, c.value);
        EXPECT_EQ(d.percent, c.percent);
        EXPECT_EQ(d.showPercent, c.showPercent);
        EXPECT_EQ(d.colour, c.colour);
        EXPECT_STREQ(d.titleKey, c.title);
        // EXPECT_STREQ takes two null pointers as equal but tells null from an empty string, so a
        // missing comment must stay nullptr.
        EXPECT_STREQ(d.commentKey, c.comment);
    }
}

TEST(ResultDisplay, MarkerFollowsTheEndOfTheBar)
{
    // From 2 up the results lie on 15 + 6 * position, so 50 gives 315; 0 and 1 would give 15 and
    // 21 and are held at 26.
    const std::pair<int, int> cases[] = {{1, 26}, {2, 27}, {4, 39}, {50, 315}, {99, 609}, {0, 26}};
    for (auto [position, left] : cases)
        EXPECT_EQ(markerLeft(position), left) << position;
    // A narrower bar scales the step and truncates the product.
    EXPECT_EQ(markerLeft(33, {15, 250, 27}), 15 + 82);
}

// The furthest test with a result sets the stage, even when earlier ones were skipped, and its
// outcome does not matter.
TEST(ResultDisplay, PathwayGrowsInThreeStages)
{
    struct Case
    {
        int ct, pet, tbna, ebus;
        int fill;
        bool greyHead;
    };
    const int na = code::NotDone, pos = code::Positive, neg = code::Negative;
    const Case cases[] = {
        {na, na, na, na, 0, true},     {pos, na, na, na, 50, true},      {neg, na, na, na, 50, true},
        {na, neg, na, na, 110, true},  {pos, pos, na, na, 110, true},    {na, na, pos, na, 183, false},
        {na, na, na, neg, 183, false}, {pos, pos, neg, pos, 183, false},
    };
    for (const Case &c : cases) {
        StagingInputs in;
        in.ctResult = c.ct;
        in.petResult = c.pet;
        in.tbnaResult = c.tbna;
        in.ebusResult = c.ebus;
        const PathwayIndicator p = pathwayIndicator(in);
        EXPECT_EQ(p.fillHeight, c.fill);
        EXPECT_EQ(p.greyHeadVisible, c.greyHead);
    }
}

// A question mark, a blank and an empty text count as missing, while X counts as given.
TEST(ResultDisplay, CheckTnmNeedsTAndNButNotM)
{
    EXPECT_FALSE(checkTnm("1a", "?"));
    EXPECT_TRUE(checkTnm("1a", "0"));
    EXPECT_FALSE(checkTnm("", "0"));
    EXPECT_FALSE(checkTnm("1a", " "));
    EXPECT_FALSE(checkTnm("?", "?"));
    EXPECT_TRUE(checkTnm("X", "X"));
}
