#pragma once

#include "StagingInputs.h"

#include <QString>

namespace orbika {

enum class BandColour { Lime, Yellow, Red };

// "lime", "yellow" or "red".
const char *bandColourName(BandColour colour);

// The square's bands: lime below the surgery threshold, yellow up to the red band, red from there on.
inline constexpr double SurgeryThreshold = 8;
inline constexpr double RedBandFrom = 11;
BandColour bandColourOf(double estimate);

// How the result band shows an estimate: what showEstimate puts on the screen.
struct EstimateDisplay
{
    double value = 0; // the estimate clamped to 1..99, written back to currentEstimate
    int percent = 0; // value truncated towards zero: the bar position and the shown number
    bool showPercent = true; // false once mediastinoscopy/VATS has a result
    BandColour colour = BandColour::Red;
    const char *titleKey = nullptr; // interface text keys; nullptr for an empty text
    const char *commentKey = nullptr;
};

EstimateDisplay describeEstimate(double estimate, const StagingInputs &inputs);

// What the result band last put on the screen: the display of the estimate the calculator holds (a value set by
// hand included), and the title and the comment in the words it rendered, empty where it showed none.
struct ShownResult
{
    EstimateDisplay display;
    QString title;
    QString comment;
};

// Geometry of the result band as designed: the bar and the frame both start at x = 27.
struct ResultBandGeometry
{
    int markerOrigin = 15;
    int barWidth = 600;
    int frameLeft = 27;
};

// Left edge of the marker under the progress bar for a bar position.
int markerLeft(int position, const ResultBandGeometry &geometry = {});

// The pathway indicator: how far the lime fill reaches and whether the grey head still covers the green one.
struct PathwayIndicator
{
    int fillHeight = 0;
    bool greyHeadVisible = true;
};

inline constexpr int PathwayBarHeight = 183;

PathwayIndicator pathwayIndicator(const StagingInputs &inputs, int barHeight = PathwayBarHeight);

// Whether the pathologic T and N are both recorded (the check mark beside the lists).
bool checkTnm(const QString &t, const QString &n);

} // namespace orbika
