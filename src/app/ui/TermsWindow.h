#pragma once

#include <QDialog>

namespace orbika::ui {

// The terms-of-use window `Tform_licenza`. "Accetto" closes it; "Non accetto" ends the program at once.
class TermsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TermsWindow(QWidget *parent = nullptr);

    // Ends the program without the main window's close questions.
    void decline();
};

} // namespace orbika::ui
