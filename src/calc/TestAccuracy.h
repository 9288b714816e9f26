#pragma once

namespace orbika {

// Whole-percent sensitivity and specificity of one staging test, each 1 to 99.
struct TestAccuracy
{
    int sensitivity = 0;
    int specificity = 0;

    bool operator==(const TestAccuracy &) const = default;
};

// The five accuracies the estimate reads, with the values an installation starts from.
struct TestAccuracies
{
    TestAccuracy ct{55, 81};
    TestAccuracy tbna{78, 99};
    TestAccuracy ebus{91, 99};
    TestAccuracy petSmall{75, 93}; // PET-CT, mediastinal nodes under 1 cm
    TestAccuracy petLarge{94, 78}; // PET-CT, mediastinal nodes of 1 cm or more

    bool operator==(const TestAccuracies &) const = default;
};

} // namespace orbika
