#include "TransferWindow.h"

#include "base/ui/Dialogs.h"
#include "base/ui/Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace orbika::ui {

TransferWindow::TransferWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QString());
    setModal(false);
    setFixedSize(DesignClientSize);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Image1"));
    m_icon->setPixmap(networkDrive());
    m_icon->setGeometry(16, 8, 16, 16);
    m_icon->setAccessibleName(QStringLiteral("Server"));

    m_ready = new QLabel(QStringLiteral("Pronto..."), this);
    m_ready->setObjectName(QStringLiteral("Label1"));
    m_ready->move(38, 10);
    m_ready->adjustSize();

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setGeometry(16, 27, 369, 17);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(QStringLiteral("Progress"));

    m_log = new QPlainTextEdit(this);
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setGeometry(16, 52, 369, 378);
    m_log->setReadOnly(true);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_log->setAccessibleName(QStringLiteral("Transfer log"));
    QPalette palette = m_log->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_log->setPalette(palette);

    m_copy = new QPushButton(QStringLiteral("Copy To Clipboard"), this);
    m_copy->setObjectName(QStringLiteral("Button5"));
    m_copy->setGeometry(16, 436, 121, 25);
    // Enter on the focused "Copy To Clipboard" copies; elsewhere it is "OK".
    m_copy->setAutoDefault(true);
    connect(m_copy, &QPushButton::clicked, this, &TransferWindow::Button5Click);

    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("btn_cancel"));
    m_cancelButton->setGeometry(143, 436, 115, 25);
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setEnabled(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &TransferWindow::cancelTransfer);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button4"));
    m_ok->setGeometry(264, 436, 121, 25);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TransferWindow::Button4Click);

    m_listing = new QListWidget(this);
    m_listing->setObjectName(QStringLiteral("ListBox1"));
    m_listing->setSortingEnabled(false);
    m_listing->hide();
}

void TransferWindow::showStep(const QString &text, int position)
{
    m_progress->setValue(std::clamp(position, 0, 100));
    // Messages break lines with LF CR; the log shows one break per pair.
    QString line = text;
    line.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    m_log->appendPlainText(line);
    m_log->ensureCursorVisible();
    if (isVisible())
        repaint();
}

void TransferWindow::clearLog()
{
    m_log->clear();
}

void TransferWindow::showOver(QWidget *over)
{
    if (over && over->isVisible()) {
        QRect frame(QPoint(), frameGeometry().size().expandedTo(size()));
        frame.moveCenter(over->frameGeometry().center());
        move(frame.topLeft());
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
    repaint();
}

QString TransferWindow::logText() const
{
    return m_log->toPlainText();
}

QStringList TransferWindow::logLines() const
{
    const QString text = logText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

int TransferWindow::position() const
{
    return m_progress->value();
}

void TransferWindow::setListing(const QStringList &names)
{
    m_listing->clear();
    m_listing->addItems(names);
}

void TransferWindow::Button4Click()
{
    hide();
}

void TransferWindow::Button5Click()
{
    m_log->selectAll();
    QApplication::clipboard()->setText(m_log->toPlainText());
}

void TransferWindow::beginTransfer(std::shared_ptr<std::atomic<bool>> cancel, Language language)
{
    m_cancel = std::move(cancel);
    m_language = language;
    m_cancelButton->setEnabled(m_cancel != nullptr);
    // Hiding the window would hide the way to cancel too.
    m_ok->setEnabled(m_cancel == nullptr);
}

void TransferWindow::endTransfer()
{
    beginTransfer(nullptr, m_language);
}

void TransferWindow::cancelTransfer()
{
    if (!m_cancel)
        return;
    m_cancel->store(true);
    m_cancelButton->setEnabled(false);
}

void TransferWindow::askCancel()
{
    // The transfer may end while the question is open; that transfer's flag is then set to no effect.
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    if (cancel && !cancel->load()
        && Dialogs::confirm(this, UiTexts::text(m_language, QT_TRID_NOOP("txt_confirm_cancel_transfer")))
        && m_cancel == cancel)
        cancelTransfer();
}

void TransferWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && isTransferRunning()) {
        askCancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TransferWindow::closeEvent(QCloseEvent *event)
{
    // Closing the window during a transfer asks to cancel it; otherwise it hides the window, as "OK" does.
    event->ignore();
    if (isTransferRunning())
        askCancel();
    else
        hide();
}

} // namespace orbika::ui
