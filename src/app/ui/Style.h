#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class QApplication;

namespace orbika::ui {

// Applies the visual style "Orbika Skin 3"; without it the program runs with the default look.
bool applyOrbikaStyle(QApplication &app);

// The program's entry set-up, shared by the program and the tools that start it the same way: names, title, the
// quitting rule (the splash hides while a session runs, so the last window closing must not end the program) and
// the visual style. The window icon follows once the first window has been painted.
void setUpApplication(QApplication &app);

// Work the first window needs that can run on other cores while the program sets up, so that the splash finds it
// done: reading the system's font configuration, from the start; once the QApplication exists, filling Qt's font
// database (the first text waits for it), drawing the splash's pictures and loading Qt's image format plugins (Qt
// loads them all at the first picture file it reads, the arrow of the style sheet, when the splash is painted);
// and, on a thread of its own, looking up the session bus, which Qt's accessibility asks for at the first text of
// a window and waits for (without a bus, libdbus tries to start one: a child process that searches the PATH).
// Made before the QApplication; applicationCreated() once it exists; wait() before the first window is shown (the
// destructor waits too). Without applicationCreated() only the configuration is read.
class StartupPreload
{
public:
    StartupPreload();
    ~StartupPreload();
    StartupPreload(const StartupPreload &) = delete;
    StartupPreload &operator=(const StartupPreload &) = delete;

    void applicationCreated();
    void wait();

private:
    enum class Step { Fonts, Plugins, Done };
    void run();
    void proceed(Step step);

    std::mutex m_mutex;
    std::condition_variable m_proceed;
    Step m_step = Step::Fonts;
    double m_pixelRatio = 1.0;
    std::thread m_thread;
    std::thread m_sessionBus;
};

} // namespace orbika::ui
