#pragma once

#include "calc/StagingInputs.h"

#include <QString>

namespace orbika {

// Lower-cases the letters A to Z only; every other character stays as it is.
QString asciiLower(const QString &text);
// Removes characters with codes 0 to 32 at both ends.
QString trimControl(const QString &text);

// The value of one tag ("id_", "c01_" ... "c14_", "user", "appv", "oggi") of a report text; empty when missing
// or malformed.
QString readTag(const QString &text, const QString &name);

// Puts a report text into the inputs as loading a report does: the ID, every valid code, the TNM items
// (an unknown item leaves that list empty), and mediastinoscopy "N/A" when its tag is empty or missing.
void loadReportText(const QString &text, StagingInputs &inputs);

} // namespace orbika
