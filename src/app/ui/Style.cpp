#include "Style.h"

#include "app/ui/Dialogs.h"
#include "app/ui/WindowTitles.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QStyleFactory>
#include <QTimer>

namespace orbika::ui {

namespace {

// Finding the icon in the icon theme means reading the theme's whole index (hicolor's has some 1,300 entries), a
// fifth of the work up to the splash: the icon is set in the turn of the event loop after the first window has
// been painted.
class WindowIconAfterFirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("orbika")));
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool applyOrbikaStyle(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    QFile sheet(QStringLiteral(":/orbika-skin-3.qss"));
    if (!sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Dialogs::error(nullptr, QStringLiteral("The visual style \"Orbika Skin 3\" could not be loaded (%1).")
                                    .arg(sheet.errorString()));
        return false;
    }
    app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    return true;
}

void setUpApplication(QApplication &app)
{
    app.setApplicationName(QStringLiteral("orbika"));
    // No application display name: Qt would add it to every window's title. The program's title is that of its
    // message boxes instead.
    keepWindowTitlesExact(app);
    // The installed desktop entry and icon (share/applications/orbika.desktop, hicolor "orbika"); a program run from
    // its build tree finds no icon and shows the platform's default.
    app.setDesktopFileName(QStringLiteral("orbika"));
    app.installEventFilter(new WindowIconAfterFirstPaint(&app));
    app.setQuitOnLastWindowClosed(false);
    applyOrbikaStyle(app);
}

} // namespace orbika::ui
