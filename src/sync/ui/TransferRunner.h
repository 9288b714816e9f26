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
// input (no click, key or close reaches them) but keep painting; message boxes opened meanwhile take input.
void runWithoutInput(const std::function<void()> &work);

} // namespace orbika::ui
