#pragma once

#include "base/UiTexts.h"

class QWidget;

namespace orbika {
class ReportDatabase;
} // namespace orbika

namespace orbika::ui {

// Before the report list is replaced by a load, a download or a consolidation: with unsaved changes, the question
// whether to give them up (No by default), over `parent`. True when the list may be replaced.
bool mayReplaceUnsavedReports(const ReportDatabase &list, const UiTexts &texts, QWidget *parent);

} // namespace orbika::ui
