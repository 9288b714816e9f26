#include "UnsavedReports.h"

#include "base/ui/Dialogs.h"
#include "reports/ReportDatabase.h"

namespace orbika::ui {

bool mayReplaceUnsavedReports(const ReportDatabase &list, const UiTexts &texts, QWidget *parent)
{
    return !list.isModified() || Dialogs::confirm(parent, texts.text(QT_TRID_NOOP("txt_unsaved_replace")));
}

} // namespace orbika::ui
