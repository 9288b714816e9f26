// The report list with a big database: loading a database file into the real main window and showing it, with
// the time and the peak memory, then paging through the list with a full repaint per page, and last the cohort
// analysis of the list opened from its menu, to its window painted.
//
// Usage: bench-list FILE KEY [pages [target-ms]]   (FILE a .eod or .orb database; runs offscreen unless
// QT_QPA_PLATFORM says otherwise). The targets: loaded and shown within target-ms (default 250), at a peak memory of
// at most 1.3 times the file's size; the cohort window within 1 s.

#include "base/ui/Dialogs.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Style.h"
#include "reports/ReportDatabase.h"
#include "reports/ui/CohortWindow.h"
#include "reports/ui/ReportListPanel.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orbika::ui::applyOrbikaStyle(app);
    orbika::ui::Dialogs::setTestMode(true);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench-list FILE KEY [pages]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int pages = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
    const double targetMs = argc > 4 ? std::atof(argv[4]) : 250.0;
    const double fileMiB = double(QFileInfo(path).size()) / (1024.0 * 1024.0);

    orbika::ui::MainWindow window;
    window.workspace().setScramblerKey(QByteArray(argv[2]));
    window.setClientSize(orbika::ui::MainWindow::DesignClientSize);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const double baseline = peakMiB();

    QElapsedTimer timer;
    timer.start();
    if (!window.reportList()->loadDatabaseFile(path)) {
        std::fprintf(stderr, "bench-list: %s\n", qPrintable(orbika::ui::Dialogs::shown().value(0)));
        return 1;
    }
    auto *list = window.findChild<QListView *>(QStringLiteral("DB"));
    list->repaint();
    QCoreApplication::processEvents();
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    const qsizetype entries = window.workspace().reportList().count();

    // Page down through the list, repainting each page at once.
    QScrollBar *bar = list->verticalScrollBar();
    std::vector<double> pageMs;
    for (int i = 0; i < pages; ++i) {
        timer.restart();
        // Page down, and every tenth time a jump far ahead, as dragging the scroll bar does.
        const int step = i % 10 == 9 ? bar->maximum() / 11 : bar->pageStep();
        bar->setValue(bar->value() + step > bar->maximum() ? 0 : bar->value() + step);
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        pageMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(pageMs.begin(), pageMs.end());
    const double median = pageMs[pageMs.size() / 2];
    std::printf("bench-list: %lld entries from %s\n", static_cast<long long>(entries), argv[1]);
    std::printf("  load and show: %.0f ms (target <= %.0f ms: %s)\n", loadMs, targetMs,
                loadMs <= targetMs ? "met" : "MISSED");
    const double peak = peakMiB();
    std::printf("  peak memory %.0f MiB, %.0f MiB before loading: %.2f times the file's %.0f MiB (%.2f for the "
                "loading alone; target <= 1.3: %s)\n",
                peak, baseline, peak / fileMiB, fileMiB, (peak - baseline) / fileMiB,
                peak / fileMiB <= 1.3 ? "met" : "MISSED");
    std::printf("  page down (or jump) and repaint: median %.2f ms, max %.2f ms over %d pages (target < 16 ms: %s)\n",
                median, pageMs.back(), pages, median < 16.0 ? "met" : "MISSED");

    // Database > Cohort analysis...: every report of the list read and analysed, the window built and painted.
    timer.restart();
    window.findChild<QAction *>(QStringLiteral("nnn7"))->trigger();
    orbika::ui::CohortWindow *cohort = window.reportList()->cohortWindow();
    if (!cohort || !cohort->isVisible()) {
        std::fprintf(stderr, "bench-list: no cohort window: %s\n", qPrintable(orbika::ui::Dialogs::shown().value(0)));
        return 1;
    }
    cohort->repaint();
    QCoreApplication::processEvents();
    const double cohortMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("  cohort analysis of the list, to its window painted: %.0f ms, %lld reports with an outcome "
                "(target <= 1000 ms: %s)\n",
                cohortMs, static_cast<long long>(cohort->analysis().final.n), cohortMs <= 1000.0 ? "met" : "MISSED");
    return 0;
}
