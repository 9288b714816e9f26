#pragma once

#include "base/UiTexts.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace orbika::ui {

// The splash `Tsplash`: the language choice, "Ok" for a guest and "Password" to sign in. It stays the
// application's main window: closing it ends the program.
class Splash : public QDialog
{
    Q_OBJECT
public:
    explicit Splash(QWidget *parent = nullptr);

    // The language chosen in `cb_lang`, whose items are the table of languages in its order.
    Language language() const;
    QComboBox *languageBox() const { return m_language; }
    // Without accounts "Password" is disabled, and its tip says why.
    void setSignInAvailable(bool available);
    // A line above the buttons (`lbl_note`), hidden while empty; `toolTip` shows on it.
    void setNote(const QString &text, const QString &toolTip = {});
    QString note() const;

signals:
    void guestRequested();
    void signInRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The splash's own texts follow the language box at once.
    void showTexts();

    QComboBox *m_language;
    QPushButton *m_password;
    QLabel *m_note;
    QLabel *m_tagline;
};

} // namespace orbika::ui
