#pragma once

#include "base/UiTexts.h"

#include <QDialog>

class QPushButton;

namespace orbika::ui {

// The prompt `TForm2` that suggests PET-CT before a needle-aspiration result is entered.
class PetCtPrompt : public QDialog
{
    Q_OBJECT
public:
    enum Answer { Proceed = 1, Cancel = 2 };

    explicit PetCtPrompt(QWidget *parent = nullptr);

    // Shows the prompt modally; false only when it ended with "No, cancel".
    bool ask();
    void applyLanguage(Language language);

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *m_yes;
    QPushButton *m_no;
};

} // namespace orbika::ui
