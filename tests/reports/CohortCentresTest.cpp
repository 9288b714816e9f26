#include "CohortCli.h"
#include "DatabaseTextReference.h"
#include "app/cli/Cli.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "reports/Cohort.h"
#include "reports/CohortCentresText.h"
#include "reports/CohortTables.h"
#include "reports/MetaAnalysis.h"
#include "reports/ReportText.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace orbika;

namespace {

using test::cli;
using test::CliRun;
using test::writeFile;

QJsonObject cohortJson(const QString &database, const QStringList &options = {})
{
    const CliRun run = cli(QStringList{"cohort", "--json"} + options + QStringList{database});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out).object();
}

QByteArray report(const QByteArray &codes, const QByteArray &pathologicN, const QByteArray &account,
                  const QByteArray &date = "01/02/2024")
{
    return "<id_>" + codes + "<c12_>" + pathologicN + "<user>" + account + "<appv>v1.66<oggi>" + date + "<end!>";
}

// The final estimate of a report as the calculator reads a pasted one, as a fraction.
double finalEstimate(const QByteArray &text)
{
    StagingInputs inputs;
    loadReportText(QString::fromLatin1(text), inputs);
    return describeEstimate(runEstimate(inputs, {}), inputs).value / 100;
}

// Sizes 1 to 5 alone give the estimates 4, 15, 25, 30 and 40 %.
const QByteArray Size4 = "<c02_>1", Size15 = "<c02_>2", Size25 = "<c02_>3", Size30 = "<c02_>4", Size40 = "<c02_>5";

// Runs the reference script over the folder: one list of words a line.
QList<QList<QByteArray>> runReference(const QString &folder)
{
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    EXPECT_FALSE(rscript.isEmpty()) << "Rscript is missing: scripts/install-deps.sh --test installs R";
    QProcess r;
    r.start(rscript, {"--vanilla", QStringLiteral(ORBIKA_CENTRES_REFERENCE), folder});
    EXPECT_TRUE(r.waitForFinished(120000)) << r.errorString().toStdString();
    EXPECT_EQ(r.exitCode(), 0) << r.readAllStandardError().constData();
    QList<QList<QByteArray>> lines;
    for (const QByteArray &line : r.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.simplified().split(' ');
    }
    return lines;
}

void expectFigure(const QJsonValue &ours, const QByteArray &reference, double tolerance)
{
    if (reference == "NA") {
        EXPECT_TRUE(ours.isNull()) << ours.toDouble();
    } else {
        ASSERT_TRUE(ours.isDouble());
        EXPECT_NEAR(ours.toDouble(), reference.toDouble(), tolerance);
    }
}

// Random reports of one account: every code drawn, the outcome drawn from the estimate bent by the account's own
// shift and slope on the logit scale, so that the accounts differ.
QList<QByteArray> accountReports(const QByteArray &account, int count, double shift, double slope, std::mt19937 &random)
{
    const auto pick = [&](int options) { return std::uniform_int_distribution<int>(1, options)(random); };
    std::uniform_real_distribution<double> unit(0, 1);
    QList<QByteArray> reports;
    for (int i = 0; i < count; ++i) {
        QByteArray codes;
        const int options[] = {2, 5, 2, 3, 3, 2, 3, 3, 3, 3};
        for (int tag = 0; tag < 10; ++tag)
            codes +=
                QStringLiteral("<c%1_>%2").arg(tag + 1, 2, 10, QLatin1Char('0')).arg(pick(options[tag])).toLatin1();
        const double p = finalEstimate(report(codes, "0", account));
        const double chance = 1 / (1 + std::exp(-(shift + slope * std::log(p / (1 - p)))));
        reports << report(codes, unit(random) < chance ? "2" : "0", account);
    }
    return reports;
}

} // namespace

// REML, Hartung-Knapp and the prediction interval on plain numbers, against metafor run to a tight threshold:
// heterogeneous and homogeneous sets (tau^2 at its bound 0), two and three estimates, variances far apart.
TEST(MetaAnalysis, AgreesWithMetafor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::map<QString, std::pair<std::vector<double>, std::vector<double>>> sets{
        {"heterogeneous",
         {{0.2, 1.1, -0.4, 0.8, 0.3, 1.6, 0.05, 0.9}, {0.04, 0.09, 0.02, 0.12, 0.05, 0.3, 0.01, 0.07}}},
        {"homogeneous", {{0.10, 0.11, 0.09, 0.105}, {0.05, 0.04, 0.06, 0.05}}},
        {"identical", {{0.7, 0.7, 0.7}, {0.1, 0.2, 0.3}}},
        {"two", {{1.2, 1.9}, {0.05, 0.08}}},
        {"three", {{1.2, 1.9, 0.4}, {0.05, 0.08, 0.02}}},
        {"wideVariances", {{-2, 0.5, 3, 1, 0.2}, {1e-4, 10, 0.5, 2, 0.003}}},
    };
    std::mt19937 random(22);
    for (int s = 0; s < 6; ++s) {
        const int k = 3 + int(random() % 28);
        std::normal_distribution<double> effect(0.8, s % 2 ? 0.5 : 0.05);
        std::uniform_real_distribution<double> variance(0.005, 0.4);
        std::vector<double> y, v;
        for (int i = 0; i < k; ++i) {
            v.push_back(variance(random));
            y.push_back(effect(random) + std::normal_distribution<double>(0, std::sqrt(v.back()))(random));
        }
        sets[QStringLiteral("random%1").arg(s)] = {y, v};
    }
    for (const auto &[name, set] : sets) {
        QByteArray csv = "yi,vi\n";
        for (std::size_t i = 0; i < set.first.size(); ++i)
            csv += QByteArray::number(set.first[i], 'g', 17) + ',' + QByteArray::number(set.second[i], 'g', 17) + '\n';
        writeFile(dir.filePath(name + ".meta.csv"), csv);
    }
    std::map<QString, int> compared;
    for (const QList<QByteArray> &words : runReference(dir.path())) {
        SCOPED_TRACE(words.join(' ').toStdString());
        if (words.size() == 3 && words[0] == "T") {
            EXPECT_NEAR(stats::studentT975(words[1].toInt()), words[2].toDouble(), 1e-12 * words[2].toDouble());
            ++compared["T"];
            continue;
        }
        if (words.size() != 4 || words[0] != "META")
            continue;
        const QString name = QString::fromLatin1(words[1]);
        const auto &[y, v] = sets.at(name);
        const std::optional<stats::RandomEffects> fit = stats::randomEffects(y, v);
        ASSERT_TRUE(fit);
        const std::map<QByteArray, std::optional<double>> ours{
            {"k", fit->k},
            {"estimate", fit->estimate},
            {"low", fit->low},
            {"high", fit->high},
            {"tau2", fit->tau2},
            {"seZ", fit->standardError},
            {"seKnha", fit->adjustedError},
            {"predictionLow", fit->predictionLow},
            {"predictionHigh", fit->predictionHigh},
        };
        const std::optional<double> value = ours.at(words[2]);
        if (words[3] == "NA") {
            EXPECT_FALSE(value);
        } else {
            ASSERT_TRUE(value);
            EXPECT_NEAR(*value, words[3].toDouble(), 1e-6);
        }
        ++compared[name];
    }
    EXPECT_EQ(compared["T"], 43);
    for (const auto &[name, set] : sets)
        EXPECT_EQ(compared[name], 9) << name.toStdString();

    // Nothing to pool: one estimate, or a variance that is no variance.
    EXPECT_FALSE(stats::randomEffects(std::vector<double>{0.5}, std::vector<double>{0.1}));
    EXPECT_FALSE(stats::randomEffects(std::vector<double>{0.5, 0.6}, std::vector<double>{0.1, 0}));
    EXPECT_FALSE(stats::randomEffects(std::vector<double>{0.5, NAN}, std::vector<double>{0.1, 0.2}));
}

// Each account's C statistic, O/E and calibration in the large, and the pooled figures across the accounts, against
// pROC, glm and metafor on the same reports: an account without an involved report, one whose estimate separates the
// outcomes (C of 1, no variance), two accounts only, three, and an account of two estimates tied many times over.
TEST(CohortCentres, AgreeWithRPerAccountAndPooled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 random(14);
    QList<QByteArray> noEvents, perfect, ties, allInvolved;
    for (int i = 0; i < 30; ++i) {
        allInvolved << report(i % 2 ? Size15 : Size30, "2", "tutti");
        noEvents << report(i % 2 ? Size15 : Size30, i % 3 ? "0" : "1", "senza eventi");
        perfect << report(i % 2 ? Size4 : Size40, i % 2 ? "0" : "2", "perfetto");
        ties << report(i % 3 ? Size4 : Size25, random() % 4 ? "0" : "2", "pari");
    }
    QList<QByteArray> multi = noEvents + perfect + ties;
    const double shifts[] = {-0.6, 0, 0.4, 0.9, -0.2, 0.1};
    const double slopes[] = {0.7, 1, 1.2, 0.9, 1.5, 0.5};
    for (int a = 0; a < 6; ++a)
        multi += accountReports("ospedale " + QByteArray::number(a + 1), 60 + 40 * a, shifts[a], slopes[a], random);
    const std::map<QString, QList<QByteArray>> cohorts{
        {"multi", multi},
        {"twoCentres", accountReports("a", 150, 0, 1, random) + accountReports("b", 200, 0.8, 0.8, random)},
        {"threeCentres",
         accountReports("a", 80, -0.3, 1, random) + accountReports("b", 120, 0.2, 1.3, random)
             + accountReports("c", 100, 0.5, 0.6, random)},
        {"homogeneous",
         accountReports("x", 300, 0, 1, random) + accountReports("y", 300, 0, 1, random)
             + accountReports("z", 300, 0, 1, random) + ties + allInvolved},
    };
    std::map<QString, QJsonObject> ours;
    for (const auto &[name, reports] : cohorts) {
        const QString database = dir.filePath(name + ".orb");
        writeFile(database, databaseText(reports));
        ours[name] = cohortJson(database)["centres"].toObject();
        QByteArray csv = "p,y,account\n";
        for (const QByteArray &text : reports) {
            const QByteArray account = text.mid(text.indexOf("<user>") + 6).split('<').first();
            csv += QByteArray::number(finalEstimate(text), 'g', 17) + ',' + (text.contains("<c12_>2") ? "1" : "0") + ','
                + account + '\n';
        }
        writeFile(dir.filePath(name + ".cohort.csv"), csv);
    }
    const auto accountOf = [&](const QString &cohort, const QByteArray &account) {
        for (const QJsonValue &value : ours[cohort]["accounts"].toArray()) {
            if (value["account"].toString() == QString::fromLatin1(account))
                return value.toObject();
        }
        return QJsonObject();
    };
    std::map<QString, int> compared;
    for (const QList<QByteArray> &words : runReference(dir.path())) {
        SCOPED_TRACE(words.join(' ').toStdString());
        if (words.size() < 5 || (words[0] != "ACCOUNT" && words[0] != "POOLED"))
            continue;
        const QString name = QString::fromLatin1(words[1]);
        // An account's name may hold a space: the figure and its value are the last two words.
        const QByteArray figure = words[words.size() - 2];
        const QByteArray value = words.last();
        if (words[0] == "ACCOUNT") {
            const QByteArray account = words.mid(2, words.size() - 4).join(' ');
            const QJsonObject ourAccount = accountOf(name, account);
            ASSERT_FALSE(ourAccount.isEmpty());
            expectFigure(ourAccount[QString::fromLatin1(figure)], value, 1e-8);
        } else {
            if (figure == "seZ" || figure == "seKnha")
                continue;
            const QJsonObject pooled = ours[name][QString::fromLatin1(words[2])].toObject();
            ASSERT_TRUE(pooled.contains(QString::fromLatin1(figure)));
            expectFigure(pooled[QString::fromLatin1(figure)], value, 1e-6);
        }
        ++compared[name];
    }
    for (const auto &[name, reports] : cohorts)
        EXPECT_GE(compared[name], 2 * 8 + 11) << name.toStdString();

    // The edge accounts as they come out: nothing for the account without events, no variance for C = 1.
    const QJsonObject none = accountOf("multi", "senza eventi");
    EXPECT_TRUE(none["cStatistic"].isNull());
    EXPECT_TRUE(none["observedExpected"].isNull());
    EXPECT_EQ(accountOf("multi", "perfetto")["cStatistic"].toDouble(), 1.0);
    const QJsonObject multiC = ours["multi"]["cStatistic"].toObject();
    EXPECT_EQ(multiC["k"].toInt(), 7);
    EXPECT_EQ(multiC["excludedAccounts"].toInt(), 2);
    // Every report involved: an O/E, but no variance to weigh it by nor an interval, and the summary says why.
    const QJsonObject everyone = accountOf("homogeneous", "tutti");
    EXPECT_TRUE(everyone["observedExpected"].isDouble());
    EXPECT_TRUE(everyone["observedExpectedLow"].isNull());
    EXPECT_TRUE(everyone["observedExpectedHigh"].isNull());
    EXPECT_TRUE(cli({"cohort", dir.filePath("homogeneous.orb")}).out.contains("no interval: every report is involved"));
    EXPECT_EQ(ours["homogeneous"]["observedExpected"].toObject()["excludedAccounts"].toInt(), 1);
    const QJsonObject twoC = ours["twoCentres"]["cStatistic"].toObject();
    EXPECT_TRUE(twoC["predictionLow"].isNull());
    EXPECT_TRUE(twoC["estimate"].isDouble());
    const QString two = dir.filePath("twoCentres.orb");
    EXPECT_TRUE(cli({"cohort", two}).out.contains("no prediction interval with fewer than three accounts"));
    EXPECT_TRUE(cli({"cohort", "--lang", "it", two}).out.contains("Meta-analisi a effetti casuali tra gli account"));
}

// An account none of whose reports has a pathologic N is listed, says so in either language, and counts as left out
// of the pooling.
TEST(CohortCentres, AccountWithoutOutcomesIsListedAndSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QByteArray> reports;
    for (int i = 0; i < 8; ++i) {
        reports << report(i % 2 ? Size4 : Size40, i % 3 ? "0" : "2", "a") << report(Size15, i % 2 ? "0" : "2", "b");
        reports << report(Size25, "?", "senza esito");
    }
    const QString database = dir.filePath("unknown.orb");
    writeFile(database, databaseText(reports));
    const QJsonObject centres = cohortJson(database)["centres"].toObject();
    const QJsonArray accounts = centres["accounts"].toArray();
    ASSERT_EQ(accounts.size(), 3);
    EXPECT_EQ(accounts[2]["account"].toString(), "senza esito");
    EXPECT_EQ(accounts[2]["n"].toInteger(), 0);
    EXPECT_TRUE(accounts[2]["cStatistic"].isNull());
    EXPECT_EQ(centres["observedExpected"]["excludedAccounts"].toInt(), 1);
    EXPECT_TRUE(
        cli({"cohort", database})
            .out.contains("senza esito: 0 with a pathologic N, 0 involved; C no report with a pathologic N; O/E no "
                          "report with a pathologic N; calibration in the large no report with a pathologic N"));
    EXPECT_TRUE(cli({"cohort", "--lang", "it", database}).out.contains("C nessun reperto con N patologico;"));
}

// A figure held by enough accounts whose REML fit found no maximum says so, not that too few accounts hold it.
TEST(CohortCentres, SummaryTellsTooFewAccountsFromAFitThatFailed)
{
    CohortAnalysis analysis;
    analysis.centres.accounts.append(CohortCentre{});
    analysis.centres.cStatistic.k = 1;
    analysis.centres.cStatistic.excludedAccounts = 2;
    analysis.centres.observedExpected.k = 3;
    const QString summary = cohortCentresSummary(analysis, Language::English);
    EXPECT_TRUE(
        summary.contains("C statistic (ROC area): not pooled: fewer than two accounts hold the figure (left out: 2)"))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("O/E (observed / expected): not pooled: the REML estimate of tau² did not converge"))
        << summary.toStdString();
}

// The pooled figures in both languages: the table's interval columns hold the ends only, under headings that name
// each interval; a figure not pooled reads in Italian for a noun of either gender, and a count of one reads right.
TEST(CohortCentres, PooledFiguresReadInBothLanguages)
{
    CohortAnalysis analysis;
    analysis.centres.accounts.append(CohortCentre{});
    CohortPooledFigure &oe = analysis.centres.observedExpected;
    oe.k = 3;
    oe.excludedAccounts = 1;
    oe.fit = stats::RandomEffects{};
    oe.fit->tau2 = 0.25;
    oe.estimate = 1.1;
    oe.low = 0.8;
    oe.high = 1.5;
    oe.predictionLow = 0.5;
    oe.predictionHigh = 2.25;
    const struct
    {
        Language language;
        QStringList row; // the heading's, then O/E's interval and prediction interval
        QString undefined, excluded;
    } cases[] = {
        {Language::English,
         {"95% CI (Hartung-Knapp)", "95% prediction interval", "0.800 to 1.500", "0.500 to 2.250"},
         "not defined",
         "3 accounts pooled, 1 left out;"},
        {Language::Italian,
         {"IC 95% (Hartung-Knapp)", "Intervallo di previsione al 95%", "da 0,800 a 1,500", "da 0,500 a 2,250"},
         "non calcolabile",
         "3 account combinati, esclusi: 1;"},
    };
    for (const auto &c : cases) {
        const CohortTable pooled =
            cohortCentresTables(analysis, c.language, c.language == Language::Italian ? u',' : u'.').at(1);
        EXPECT_EQ(
            (QStringList{pooled.header.at(4), pooled.header.at(5), pooled.rows.at(1).at(4), pooled.rows.at(1).at(5)}),
            c.row);
        // C is not pooled: its estimate, prediction interval and tau^2 (nouns of both genders) are not defined.
        EXPECT_EQ((QStringList{pooled.rows.at(0).at(3), pooled.rows.at(0).at(5), pooled.rows.at(0).at(6)}),
                  QStringList(3, c.undefined));
        EXPECT_TRUE(cohortCentresSummary(analysis, c.language).contains(c.excluded));
    }
}

TEST(CohortFilter, ReportDateReadsDayMonthYearOnly)
{
    const struct
    {
        const char *text;
        QDate date; // null for none
    } cases[] = {
        {"01/02/2024", QDate(2024, 2, 1)},
        {" 1/2/2024 ", QDate(2024, 2, 1)},
        {"29/02/2024", QDate(2024, 2, 29)},
        {"29/02/2023", QDate()},
        {"2024-02-01", QDate()},
        {"01/02/24", QDate()},
        {"01/02/2024x", QDate()},
        {"", QDate()},
        {"ieri", QDate()},
    };
    for (const auto &c : cases) {
        const std::optional<QDate> date = cohortReportDate(c.text);
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.text;
    }
}

// Every count and figure describes the reports that pass; the JSON says what was applied and how many were left out,
// by why. An account is matched in any letter case, a date at both ends of the span, and a date that does not read
// counts only when the dates filter.
TEST(CohortFilter, CommandLineTakesTheReportsOfTheAccountsAndDatesGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QByteArray> dates{"31/12/2022", "01/01/2023", "15/06/2023", "31/12/2023",
                                  "01/01/2024", "ieri",       "",           "31/02/2023"};
    QList<QByteArray> reports;
    for (const QByteArray &account : {QByteArray("Ospedale A"), QByteArray("b"), QByteArray("c")}) {
        for (qsizetype i = 0; i < dates.size(); ++i)
            reports << report(i % 2 ? Size4 : Size40, i % 3 ? "0" : "2", account, dates.at(i));
    }
    reports << report(Size15, "?", "b", "02/02/2023"); // no outcome: counted, not analysed
    const QString database = dir.filePath("dated.orb");
    writeFile(database, databaseText(reports));

    const struct
    {
        QStringList options;
        qint64 reports, analysed, otherAccount, outsideDates, unreadableDate;
        QStringList accounts;
    } cases[] = {
        {{}, 25, 24, 0, 0, 0, {"b", "c", "ospedale a"}},
        {{"--account", "OSPEDALE a"}, 8, 8, 17, 0, 0, {"ospedale a"}},
        {{"--account", " OSPEDALE a\t"}, 8, 8, 17, 0, 0, {"ospedale a"}},
        {{"--account", "b", "--account", "C"}, 17, 16, 8, 0, 0, {"b", "c"}},
        {{"--account", "nessuno"}, 0, 0, 25, 0, 0, {}},
        {{"--from", "2023-01-01", "--to", "2023-12-31"}, 10, 9, 0, 6, 9, {"b", "c", "ospedale a"}},
        {{"--from", "2023-06-15"}, 9, 9, 0, 7, 9, {"b", "c", "ospedale a"}},
        {{"--to", "2023-01-01"}, 6, 6, 0, 10, 9, {"b", "c", "ospedale a"}},
        {{"--account", "b", "--from", "2023-01-01", "--to", "2023-01-01"}, 1, 1, 16, 5, 3, {"b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const QJsonObject json = cohortJson(database, c.options);
        EXPECT_EQ(json["reports"].toInteger(), c.reports);
        const QJsonObject filters = json["filters"].toObject();
        EXPECT_EQ(filters["otherAccount"].toInteger(), c.otherAccount);
        EXPECT_EQ(filters["outsideDates"].toInteger(), c.outsideDates);
        EXPECT_EQ(filters["unreadableDate"].toInteger(), c.unreadableDate);
        EXPECT_EQ(filters["leftOut"].toInteger(), c.otherAccount + c.outsideDates + c.unreadableDate);
        QStringList accounts;
        for (const QJsonValue &account : json["accounts"].toArray())
            accounts << account["account"].toString();
        EXPECT_EQ(accounts, c.accounts);
        QStringList centres;
        for (const QJsonValue &centre : json["centres"].toObject()["accounts"].toArray())
            centres << centre["account"].toString();
        EXPECT_EQ(centres, c.accounts);
        EXPECT_EQ(json["final"].toObject()["n"].toInteger(), c.analysed);
        EXPECT_EQ(json["excluded"].toInteger(), c.reports - c.analysed);
    }
    const QJsonObject applied = cohortJson(database, {"--account", "b", "--account", "C", "--from", "2023-01-01"});
    EXPECT_EQ(applied["filters"].toObject()["accounts"].toArray(), QJsonArray({"b", "C"}));
    EXPECT_EQ(applied["filters"].toObject()["from"].toString(), "2023-01-01");
    EXPECT_TRUE(applied["filters"].toObject()["to"].isNull());

    const CliRun summary = cli({"cohort", "--account", "nessuno", database});
    EXPECT_EQ(summary.code, 0);
    EXPECT_TRUE(summary.out.contains("Filter: accounts nessuno. Left out: 25 (25 of other accounts"))
        << summary.out.constData();
    EXPECT_TRUE(summary.out.contains("No report passes the filter")) << summary.out.constData();
    EXPECT_FALSE(cli({"cohort", "--account", "b", database}).out.contains("No report passes the filter"));
    EXPECT_TRUE(
        cli({"cohort", "--lang", "it", "--from", "2023-01-01", database}).out.contains("con data dal 2023-01-01"));

    // A wrong date or span is a wrong use; a file of other lines stays no database whatever the filter.
    for (const QStringList &options :
         {QStringList{"--from", "2023-1-1"}, QStringList{"--to", "31/12/2023"}, QStringList{"--from", "2023-02-30"},
          QStringList{"--from", "2024-01-01", "--to", "2023-12-31"}, QStringList{"--account", ""},
          QStringList{"--account", "b", "--account", "  "}}) {
        const CliRun run = cli(QStringList{"cohort"} + options + QStringList{database});
        EXPECT_EQ(run.code, 2) << options.join(' ').toStdString();
        if (options.first() == "--account") {
            EXPECT_TRUE(run.err.contains("--account needs a name")) << run.err.toStdString();
        }
    }
    const QString other = dir.filePath("other.orb");
    writeFile(other, "una riga\r\nun'altra\r\n");
    EXPECT_EQ(cli({"cohort", "--account", "b", other}).code, 1);
}
