// Click-to-repainted latency of the real main window. Each sample is one mouse click on an option button, the
// estimate and display update it runs, a synchronous repaint of the whole window and whatever the click left
// queued. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
//
// Usage: bench-click [clicks]   (default 2000)

#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Style.h"
#include "calc/ui/ResultSquare.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace orbika {
namespace {

// Clicked in turn; every click changes the estimate. The TBNA and EBUS results are left out: without a PET-CT
// result they open the modal PET-CT prompt.
constexpr const char *ClickCycle[] = {
    "sb_tc1", // CT pos
    "SpeedButton4", // central
    "SpeedButton25", // PET-CT pos
    "SpeedButton6", // 3.1-7 cm
    "sb_tc0", // CT N/A
    "SpeedButton3", // peripheral
    "sb_pc0", // PET-CT N/A
    "SpeedButton5", // up to 1 cm
};

constexpr double Budget = 16.0; // ms: one frame at 60 Hz

// Counts the paint events of one widget, to prove that a sample really repainted the result.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

struct Sample
{
    qint64 handledNs = 0; // the click returned: estimate run and widgets updated
    qint64 totalNs = 0; // and the window repainted
};

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Nearest-rank percentile of sorted values.
qint64 percentile(const std::vector<qint64> &sorted, double p)
{
    const auto rank = static_cast<std::size_t>(std::ceil(p * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

std::vector<qint64> sortedField(const std::vector<Sample> &samples, qint64 Sample::*field)
{
    std::vector<qint64> values;
    values.reserve(samples.size());
    for (const Sample &s : samples)
        values.push_back(s.*field);
    std::sort(values.begin(), values.end());
    return values;
}

int run(int clicks)
{
    ui::MainWindow window;
    window.setExitOnClose(true);
    window.setClientSize(ui::MainWindow::DesignClientSize);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench-click: the main window was never exposed\n");
        return 1;
    }
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::fprintf(stderr, "bench-click: the main window did not become active; texts may be missing\n");
    // The delayed settings load would otherwise land in the middle of the samples.
    window.loadLocalSettings();
    QCoreApplication::processEvents();

    std::vector<QAbstractButton *> buttons;
    for (const char *name : ClickCycle) {
        auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(name));
        if (!button || !button->isVisible()) {
            std::fprintf(stderr, "bench-click: no visible option button %s\n", name);
            return 1;
        }
        buttons.push_back(button);
    }
    auto *square = window.findChild<ui::ResultSquare *>();
    if (!square) {
        std::fprintf(stderr, "bench-click: no result square\n");
        return 1;
    }
    PaintCounter resultPaints;
    square->percentLabel()->installEventFilter(&resultPaints);
    int shown = 0;
    QObject::connect(&window, &ui::MainWindow::estimateShown, [&shown] { ++shown; });

    auto click = [&](QAbstractButton *button) -> std::optional<Sample> {
        const int shownBefore = shown;
        const int paintsBefore = resultPaints.count;
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        Sample sample;
        sample.handledNs = timer.nsecsElapsed();
        window.repaint();
        QCoreApplication::processEvents();
        sample.totalNs = timer.nsecsElapsed();
        if (shown != shownBefore + 1 || !button->isChecked() || resultPaints.count == paintsBefore) {
            std::fprintf(stderr, "bench-click: the click on %s did not select, show the estimate and repaint\n",
                         qPrintable(button->objectName()));
            return std::nullopt;
        }
        return sample;
    };

    // One pass through the cycle first: the cold click fills the font, style and pixmap caches.
    std::optional<Sample> cold;
    for (QAbstractButton *button : buttons) {
        const std::optional<Sample> sample = click(button);
        if (!sample)
            return 1;
        if (!cold)
            cold = sample;
    }

    std::vector<Sample> samples;
    samples.reserve(clicks);
    for (int i = 0; i < clicks; ++i) {
        const std::optional<Sample> sample = click(buttons[i % buttons.size()]);
        if (!sample)
            return 1;
        samples.push_back(*sample);
    }

    const std::vector<qint64> handled = sortedField(samples, &Sample::handledNs);
    const std::vector<qint64> total = sortedField(samples, &Sample::totalNs);
    const double median = ms(percentile(total, 0.5));
    std::printf("bench-click: %d clicks over %zu option buttons, client %dx%d, platform %s\n", clicks, buttons.size(),
                ui::MainWindow::DesignClientSize.width(), ui::MainWindow::DesignClientSize.height(),
                qPrintable(QGuiApplication::platformName()));
    std::printf("  cold first click, to repainted: %8.3f ms\n", ms(cold->totalNs));
    std::printf("  click handled (no paint):       median %8.3f ms  p90 %8.3f ms  max %8.3f ms\n",
                ms(percentile(handled, 0.5)), ms(percentile(handled, 0.9)), ms(handled.back()));
    std::printf("  click to repainted:             median %8.3f ms  p90 %8.3f ms  max %8.3f ms\n", median,
                ms(percentile(total, 0.9)), ms(total.back()));
    std::printf("  median target < %.0f ms: %s\n", Budget, median < Budget ? "met" : "MISSED");
    return 0;
}

} // namespace
} // namespace orbika

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orbika::ui::setUpApplication(app);
    // A message box (a bad settings file, say) must not stop the run waiting for an answer.
    orbika::ui::Dialogs::setTestMode(true);

    const int clicks = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (clicks < 1) {
        std::fprintf(stderr, "usage: bench-click [clicks]\n");
        return 2;
    }
    return orbika::run(clicks);
}
