#include "Style.h"

#include "app/ui/Artwork.h"
#include "base/ui/Dialogs.h"
#include "app/ui/WindowTitles.h"

#include <QApplication>
#include <QDBusConnection>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QStyleFactory>
#include <QTimer>

#include <dlfcn.h>

#include <system_error>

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
        Dialogs::error(
            nullptr,
            QStringLiteral("The visual style \"Orbika Skin 3\" could not be loaded (%1).").arg(sheet.errorString()));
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

StartupPreload::StartupPreload()
{
    try {
        m_thread = std::thread(&StartupPreload::run, this);
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads all of it itself when the first window needs it.
    }
}

StartupPreload::~StartupPreload()
{
    wait();
}

void StartupPreload::run()
{
    // Qt reads the configuration with this same call at its first font; fontconfig makes it once per process
    // and safe from any thread. Found among the libraries already loaded (Qt's own use of fontconfig): a Qt
    // without it has nothing to wait for. Nothing of Qt before the QApplication exists: the first thread to make
    // a QObject would become Qt's main thread.
    if (auto init = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
    std::unique_lock lock(m_mutex);
    m_proceed.wait(lock, [this] { return m_step != Step::Fonts; });
    if (m_step == Step::Done)
        return;
    lock.unlock();
    // In the order the splash needs them. Qt's font database is one for the process, and safe from any thread;
    // each plugin is loaded once for the process, and a window's picture then finds it loaded.
    QFontDatabase::families();
    prepareSplashArtwork(m_pixelRatio);
    QImageReader::supportedImageFormats();
}

void StartupPreload::proceed(Step step)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_step == Step::Fonts)
            m_step = step;
    }
    m_proceed.notify_one();
}

void StartupPreload::applicationCreated()
{
    m_pixelRatio = qApp->devicePixelRatio();
    // Only the platforms whose accessibility speaks over the session bus; the offscreen one has none.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        try {
            // The connection is one for the process, made once and safe from any thread; accessibility then
            // finds it made, or waits for the same lookup to end.
            m_sessionBus = std::thread([] { QDBusConnection::sessionBus(); });
        } catch (const std::system_error &) {
            // Accessibility looks it up itself.
        }
    }
    proceed(Step::Plugins);
}

void StartupPreload::wait()
{
    proceed(Step::Done);
    if (m_thread.joinable())
        m_thread.join();
    if (m_sessionBus.joinable())
        m_sessionBus.join();
}

} // namespace orbika::ui
