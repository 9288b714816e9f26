#pragma once

#include "sync/ServerTransfers.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace orbika::ui {

class TransferWindow;

// Shows a transfer in the transfer window. A transfer runs on a worker thread: every call is carried over to
// the window's thread in the order it was made; a message box holds the transfer until the user closes it.
class WindowTransferView : public TransferView
{
public:
    WindowTransferView(TransferWindow *window, QWidget *owner);

    void showWindow(bool clearLog) override;
    void showStep(const QString &text, int position) override;
    void hideWindow() override;
    void showListing(const QStringList &names) override;
    void message(const QString &text) override;
    void pause(int milliseconds) override;

    // Tests run the transfers without their pauses: the pauses are multiplied by this factor (1 by default).
    static void setPauseFactor(double factor);

private:
    void post(std::function<void()> call, bool wait = false);

    QPointer<TransferWindow> m_window;
    QPointer<QWidget> m_owner;
};

// Runs `work` on a worker thread and returns when it is done. Meanwhile the windows that were open take no
// input (no click, key or close reaches them) but keep painting, but for `reachable` (the transfer window, whose
// Cancel stops the work); message boxes opened meanwhile take input. No exception leaves the worker thread: one
// that escapes `work` ends it, and the returned text says why (empty when `work` returned).
QString runWithoutInput(const std::function<void()> &work, QWidget *reachable = nullptr);

} // namespace orbika::ui
