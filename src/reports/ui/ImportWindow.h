#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace orbika::ui {

// The import dialog `Timporta_form`: a box to paste a report code into. It keeps its text between uses.
class ImportWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ImportWindow(QWidget *parent = nullptr);

    QString code() const;
    void setCode(const QString &code);
    QPlainTextEdit *memo() const { return m_memo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *m_memo;
};

} // namespace orbika::ui
