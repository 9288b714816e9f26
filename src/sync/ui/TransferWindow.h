#pragma once

#include "base/UiTexts.h"

#include <QDialog>

#include <atomic>
#include <memory>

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

    // While a transfer runs, "Cancel" sets `cancel`, and so do Escape and closing the window once the user confirms
    // in `language`; "OK" waits for the end.
    void beginTransfer(std::shared_ptr<std::atomic<bool>> cancel, Language language);
    void endTransfer();
    bool isTransferRunning() const { return m_cancel != nullptr; }
    void cancelTransfer(); // "Cancel"

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_ready;
    QProgressBar *m_progress;
    QPlainTextEdit *m_log;
    // Asks whether to cancel the running transfer, and cancels it on Yes.
    void askCancel();

    QPushButton *m_copy;
    QPushButton *m_cancelButton;
    QPushButton *m_ok;
    QListWidget *m_listing;
    std::shared_ptr<std::atomic<bool>> m_cancel; // set while a transfer runs
    Language m_language = FallbackLanguage;
};

} // namespace orbika::ui
