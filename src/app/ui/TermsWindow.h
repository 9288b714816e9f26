#pragma once

#include <QDialog>

#include <functional>

namespace orbika::ui {

// The terms-of-use window `Tform_licenza`. "Accetto" closes it; "Non accetto" ends the program at once (after
// a question when there is unsaved work).
class TermsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TermsWindow(QWidget *parent = nullptr);

    // Ends the program; of the main window's close questions only the guard's (unsaved work) is asked.
    void decline();
    // Asked before declining ends the program; false keeps the program and this window as they are.
    void setEndGuard(std::function<bool()> guard) { m_endGuard = std::move(guard); }

private:
    std::function<bool()> m_endGuard;
};

} // namespace orbika::ui
