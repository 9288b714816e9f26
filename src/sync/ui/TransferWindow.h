#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace orbika::ui {

// The transfer window `TForm8`: the progress and the log of every exchange with the FTP server. Hidden between
// transfers and never destroyed; the log grows across transfers until a download or a consolidation starts a
// fresh one.
class TransferWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr QSize DesignClientSize{408, 469};

    explicit TransferWindow(QWidget *parent = nullptr);

    // Sets the progress bar, adds `text` as the log's last line and repaints at once.
    void showStep(const QString &text, int position);
    void clearLog();
    // Shows the window (not modal), centred on `over` when given.
    void showOver(QWidget *over);
    // The log as plain text, one line per step.
    QString logText() const;
    QStringList logLines() const;
    int position() const;
    // The names of the last folder listing.
    void setListing(const QStringList &names);

    void Button4Click(); // "OK"
    void Button5Click(); // "Copy To Clipboard"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_ready;
    QProgressBar *m_progress;
    QPlainTextEdit *m_log;
    QPushButton *m_copy;
    QPushButton *m_ok;
    QListWidget *m_listing;
};

} // namespace orbika::ui
