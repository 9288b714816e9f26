// The case summary's page: making the summary and its one-page PDF in memory, as the window's Save case summary as
// PDF and orbika-cli summary do, for a case that fills every part of the page (a TNM, each test done). The PDF's size
// is a counter beside the time; the budgets are under 200 ms and under 200 KB.

#include "reports/CaseSummary.h"
#include "reports/CaseSummaryPage.h"
#include "reports/ReportText.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace orbika {
namespace {

CaseSummaryFacts fullCase()
{
    CaseSummaryFacts facts;
    loadReportText(QStringLiteral("<id_>bench<c01_>2<c02_>3<c03_>2<c04_>2<c05_>3<c06_>2<c07_>2<c08_>2<c09_>3<c10_>3"
                                  "<c11_>2a<c12_>2b<c13_>0<c14_>1<end!>"),
                   facts.inputs);
    facts.accountName = QStringLiteral("User7");
    facts.made = QDateTime::currentDateTime();
    facts.language = Language::Italian;
    return facts;
}

void summaryPdf(benchmark::State &state)
{
    const CaseSummaryFacts facts = fullCase();
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = caseSummaryPdf(makeCaseSummary(facts), QPageSize(QPageSize::A4));
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_kB"] = double(bytes) / 1024;
    state.counters["kB_of_budget_200"] = double(bytes) / 1024 / 200;
}
BENCHMARK(summaryPdf)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orbika

int main(int argc, char **argv)
{
    // The fonts need a QGuiApplication; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
