#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace orbika::bench {

// Ends the process at the first turn of the event loop after `window` has been painted, so a process timer
// measures the start-up to the first frame and nothing of the teardown. A window that is never painted exits
// with code 3 after 10 s.
class FirstPaintQuit : public QObject
{
public:
    explicit FirstPaintQuit(QWidget *window)
    {
        window->installEventFilter(this);
        QTimer::singleShot(10000, this, [] { std::_Exit(3); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The top-level is painted first and its children within the same update, so a quit posted here runs
        // once the whole frame has been painted and flushed. It goes before whatever else was posted meanwhile:
        // work a program leaves for after its first frame is not start-up to that frame.
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QCoreApplication::postEvent(this, new QEvent(Quit), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() == Quit)
            std::_Exit(0);
        return QObject::event(event);
    }

private:
    static constexpr QEvent::Type Quit = QEvent::User;
    bool m_painted = false;
};

} // namespace orbika::bench
