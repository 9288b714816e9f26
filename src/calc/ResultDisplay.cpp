#include "ResultDisplay.h"

#include <cmath>

namespace orbika {

const char *bandColourName(BandColour colour)
{
    switch (colour) {
    case BandColour::Lime: return "lime";
    case BandColour::Yellow: return "yellow";
    case BandColour::Red: return "red";
    }
    return "";
}

BandColour bandColourOf(double estimate)
{
    if (estimate < SurgeryThreshold)
        return BandColour::Lime;
    return estimate < RedBandFrom ? BandColour::Yellow : BandColour::Red;
}

EstimateDisplay describeEstimate(double estimate, const StagingInputs &inputs)
{
    EstimateDisplay d;
    double v = estimate;
    if (v < 1)
        v = 1;
    if (v > 99)
        v = 99;
    if (std::isnan(v))
        v = 1;
    d.value = v;
    d.percent = static_cast<int>(std::trunc(v));

    d.colour = bandColourOf(v);

    if (v < SurgeryThreshold) {
        d.titleKey = QT_TRID_NOOP("txt_threshold_satisfied");
        d.commentKey = QT_TRID_NOOP("txt_risk_below_threshold");
    } else {
        d.titleKey = QT_TRID_NOOP("txt_threshold_not_reached");
        d.commentKey = nullptr;
        if (inputs.tbnaResult == code::Negative || inputs.ebusResult == code::Negative) {
            d.titleKey = QT_TRID_NOOP("txt_threshold_not_reached_cytology");
            d.commentKey = QT_TRID_NOOP("txt_confirm_by_surgery");
        }
    }
    if (inputs.mediastinoscopyResult == code::Positive) {
        d.showPercent = false;
        d.colour = BandColour::Red;
        d.titleKey = QT_TRID_NOOP("txt_mediastinoscopy_title");
        d.commentKey = QT_TRID_NOOP("txt_after_surgery_ruled_out");
    } else if (inputs.mediastinoscopyResult == code::Negative) {
        d.showPercent = false;
        d.colour = BandColour::Lime;
        d.titleKey = QT_TRID_NOOP("txt_mediastinoscopy_title");
        d.commentKey = QT_TRID_NOOP("txt_after_surgery_eligible");
    }
    return d;
}

int markerLeft(int position, const ResultBandGeometry &g)
{
    const int left = g.markerOrigin + static_cast<int>(std::trunc(position * (g.barWidth / 100.0)));
    return left < g.frameLeft ? g.frameLeft - 1 : left;
}

PathwayIndicator pathwayIndicator(const StagingInputs &in, int barHeight)
{
    PathwayIndicator p;
    p.fillHeight = in.ctResult == code::NotDone ? 0 : 50;
    if (in.petResult != code::NotDone)
        p.fillHeight = 110;
    if (in.tbnaResult != code::NotDone || in.ebusResult != code::NotDone) {
        p.fillHeight = barHeight;
        p.greyHeadVisible = false;
    }
    return p;
}

namespace {
bool isBlank(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}
} // namespace

bool checkTnm(const QString &t, const QString &n)
{
    return !(t + n).contains(u'?') && !isBlank(t) && !isBlank(n);
}

} // namespace orbika
