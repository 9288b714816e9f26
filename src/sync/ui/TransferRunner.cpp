#include "TransferRunner.h"

#include "TransferWindow.h"
#include "base/ui/Dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSet>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace orbika::ui {

namespace {

std::atomic<double> pauseFactor{1.0};

// Swallows the user's input to the windows open when it was made.
class InputBlocker : public QObject
{
public:
    explicit InputBlocker(QWidget *reachable)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget != reachable)
                m_windows.insert(widget);
        }
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Close:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && m_windows.contains(widget->window())) {
                event->ignore();
                return true;
            }
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSet<QWidget *> m_windows;
};

} // namespace

WindowTransferView::WindowTransferView(TransferWindow *window, QWidget *owner)
    : m_window(window)
    , m_owner(owner)
{
}

void WindowTransferView::setPauseFactor(double factor)
{
    pauseFactor = factor;
}

void WindowTransferView::post(std::function<void()> call, bool wait)
{
    if (!m_window)
        return;
    if (QThread::currentThread() == m_window->thread())
        call();
    else
        QMetaObject::invokeMethod(m_window, std::move(call),
                                  wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void WindowTransferView::showWindow(bool clearLog)
{
    post([window = m_window, owner = m_owner, clearLog] {
        if (!window)
            return;
        window->showOver(owner);
        if (clearLog)
            window->clearLog();
    });
}

void WindowTransferView::showStep(const QString &text, int position)
{
    post([window = m_window, text, position] {
        if (window)
            window->showStep(text, position);
    });
}

void WindowTransferView::hideWindow()
{
    post([window = m_window] {
        if (window)
            window->hide();
    });
}

void WindowTransferView::showListing(const QStringList &names)
{
    post([window = m_window, names] {
        if (window)
            window->setListing(names);
    });
}

void WindowTransferView::message(const QString &text)
{
    post([owner = m_owner, text] { Dialogs::inform(owner, text); }, true);
}

void WindowTransferView::pause(int milliseconds)
{
    TransferView::pause(int(milliseconds * pauseFactor.load()));
}

QString runWithoutInput(const std::function<void()> &work, QWidget *reachable)
{
    InputBlocker blocker(reachable);
    QEventLoop loop;
    QString failure;
    // An exception leaving a thread ends the program, and the unsaved reports with it.
    QThread *thread = QThread::create([&work, &failure] {
        try {
            work();
        } catch (const std::bad_alloc &) {
            failure = QStringLiteral("There is not enough memory to finish the transfer.");
        } catch (...) {
            failure = QStringLiteral("The transfer stopped on an unexpected error.");
        }
    });
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The loop also returns at once while the application quits; the transfer may then still be waiting for a
    // message box of this thread, so events are served until it is done.
    while (!thread->wait(10))
        QCoreApplication::processEvents();
    delete thread;
    return failure;
}

} // namespace orbika::ui
