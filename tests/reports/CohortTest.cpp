#include "CohortCli.h"
#include "DatabaseTextReference.h"
#include "app/cli/Cli.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "reports/Cohort.h"
#include "reports/CohortTables.h"
#include "reports/CohortText.h"
#include "reports/DatabaseFile.h"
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
#include <cstring>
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
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("}\n"));
    return document.object();
}

// A report of the given codes and pathologic N, for the account and ID given.
QByteArray report(const QByteArray &codes, const QByteArray &pathologicN, const QByteArray &account = "user1",
                  const QByteArray &id = {})
{
    QByteArray text = "<id_>" + id + codes;
    if (!pathologicN.isNull())
        text += "<c12_>" + pathologicN;
    return text + "<user>" + account + "<appv>v1.66<end!>";
}

// The estimates of a report the way the calculator reads a pasted report, which is not the bulk reader the cohort
// uses: final, after imaging and pre-test, as fractions, the outcome (-1 for none), and whether a needle test or a
// mediastinoscopy was positive.
struct Expected
{
    double p;
    double p1;
    double p0;
    int y;
    bool positiveNeedle;
    bool positiveMediastinoscopy;
};

Expected expectedOf(const QByteArray &text)
{
    StagingInputs inputs;
    loadReportText(QString::fromLatin1(text), inputs);
    EstimateTrace trace;
    const double estimate = runEstimate(inputs, {}, &trace);
    // The pre-test estimate is the value the first test starts from.
    int firstTest = 0;
    while (std::strcmp(trace.steps[std::size_t(firstTest)].nameKey, "txt_step_ct") != 0)
        ++firstTest;
    // The estimate after imaging is the value the first needle test starts from.
    int firstNeedle = 0;
    while (std::strcmp(trace.steps[std::size_t(firstNeedle)].nameKey, "txt_step_tbna") != 0)
        ++firstNeedle;
    const QString n = trimControl(readTag(QString::fromLatin1(text), QStringLiteral("c12_"))).toLower();
    const int y = QStringList{"0", "1"}.contains(n) ? 0 : QStringList{"2", "2a", "2b", "3"}.contains(n) ? 1 : -1;
    return {describeEstimate(estimate, inputs).value / 100,
            describeEstimate(trace.steps[std::size_t(firstNeedle)].before, inputs).value / 100,
            describeEstimate(trace.steps[std::size_t(firstTest)].before, inputs).value / 100,
            y,
            inputs.tbnaResult == 2 || inputs.ebusResult == 2,
            inputs.mediastinoscopyResult == 2};
}

// Sizes 1 to 5 alone give the estimates 4, 15, 25, 30 and 40 %, before and after the tests alike.
const QByteArray Size4 = "<c02_>1", Size15 = "<c02_>2", Size25 = "<c02_>3", Size30 = "<c02_>4", Size40 = "<c02_>5";

// Random reports: every code drawn, the outcome drawn with the chance of the estimate bent a little (so that the
// estimate is neither perfect nor useless), written in one of the ways a pathologic N is recorded; some without one.
QList<QByteArray> randomReports(int count, unsigned seed, double withoutOutcome)
{
    std::mt19937 random(seed);
    const auto pick = [&](int options) { return std::uniform_int_distribution<int>(1, options)(random); };
    std::uniform_real_distribution<double> unit(0, 1);
    const QList<QByteArray> involved{"2", "2a", "2b", "3", "2A", " 2B "}, notInvolved{"0", "1", " 1", "0 "},
        unknown{"?", "x", "", "n2", "4"};
    QList<QByteArray> reports;
    for (int i = 0; i < count; ++i) {
        QByteArray codes;
        const int options[] = {2, 5, 2, 3, 3, 2, 3, 3, 3, 3};
        for (int tag = 0; tag < 10; ++tag)
            codes +=
                QStringLiteral("<c%1_>%2").arg(tag + 1, 2, 10, QLatin1Char('0')).arg(pick(options[tag])).toLatin1();
        codes += "<c14_>" + QByteArray::number(pick(3));
        const double p = expectedOf(codes).p;
        QByteArray n;
        if (unit(random) < withoutOutcome) {
            n = unknown.at(pick(int(unknown.size())) - 1);
            if (n == "?" && pick(2) == 1)
                n = QByteArray(); // no tag at all
        } else {
            const bool y = unit(random) < std::pow(p, 0.8);
            const QList<QByteArray> &ways = y ? involved : notInvolved;
            n = ways.at(pick(int(ways.size())) - 1);
        }
        reports << report(codes, n, "user" + QByteArray::number(pick(7)), "caso " + QByteArray::number(pick(count)));
    }
    return reports;
}

// Every figure of the final and the pre-test estimate, flattened as the reference script names them.
std::map<std::string, QJsonValue> flatten(const QJsonObject &object, const std::string &prefix = {})
{
    std::map<std::string, QJsonValue> figures;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = prefix + it.key().toStdString();
        if (it->isObject()) {
            figures.merge(flatten(it->toObject(), key + "."));
        } else if (it->isArray()) {
            const QJsonArray array = it->toArray();
            for (qsizetype i = 0; i < array.size(); ++i) {
                const std::string item = key + "." + std::to_string(i);
                if (array.at(i).isObject())
                    figures.merge(flatten(array.at(i).toObject(), item + "."));
                else
                    figures[item] = array.at(i);
            }
        } else {
            figures[key] = *it;
        }
    }
    return figures;
}

} // namespace

TEST(CohortOutcome, PathologicNIsReadInAnyCaseAndTrimmed)
{
    const struct
    {
        QByteArray n;
        NodalOutcome outcome;
    } cases[] = {
        {"0", NodalOutcome::NotInvolved}, {" 1 ", NodalOutcome::NotInvolved}, {"2", NodalOutcome::Involved},
        {"2A", NodalOutcome::Involved},   {"2b", NodalOutcome::Involved},     {"3", NodalOutcome::Involved},
        {"?", NodalOutcome::Unknown},     {"X", NodalOutcome::Unknown},       {"", NodalOutcome::Unknown},
        {"N2", NodalOutcome::Unknown},    {"2c", NodalOutcome::Unknown},      {"1a", NodalOutcome::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nodalOutcome(c.n), c.outcome) << c.n.constData();
}

// A cohort small enough to count on one's fingers: every figure that needs no fit is known by hand.
TEST(CohortCli, HandMadeCohortGivesTheFiguresCountedByHand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QByteArray> reports{
        report(Size4, "0", "ospedale a", "caso 1"),
        report(Size4, "0", "b", "caso 1"),
        report(Size4, "1", "ospedale a", "caso 2"),
        report(Size4, "2", "ospedale a", "caso 2"),
        report(Size15, "0", "b", "caso 1"),
        report(Size15, "2A", "b", "caso 5"),
        report(Size40, " 2b ", "ospedale a", "  "),
        report(Size40, "3", ""),
        report(Size40, "1", "b"),
        report(Size4, "?", "b", "caso 9"),
        report(Size40, "X", "b"),
        report(Size40, {}, "b"),
        report(Size40, "", "b"),
        report(Size15, "N2", "c"),
    };
    writeFile(dir.filePath("hand.orb"), databaseText(reports));
    const QJsonObject json = cohortJson(dir.filePath("hand.orb"));

    EXPECT_EQ(json["reports"].toInt(), 14);
    EXPECT_EQ(json["excluded"].toInt(), 5);
    const QJsonArray accounts = json["accounts"].toArray();
    ASSERT_EQ(accounts.size(), 4);
    const auto account = [&](int i) {
        const QJsonObject a = accounts.at(i).toObject();
        return QStringLiteral("%1 %2 %3")
            .arg(a["account"].toString())
            .arg(a["reports"].toInt())
            .arg(a["withOutcome"].toInt());
    };
    EXPECT_EQ(account(0), " 1 1");
    EXPECT_EQ(account(1), "b 8 4");
    EXPECT_EQ(account(2), "c 1 0");
    EXPECT_EQ(account(3), "ospedale a 4 4");
    // An ID that three reports of two accounts hold, one that two of the same account hold; blanks are no ID.
    EXPECT_EQ(QJsonDocument(json["duplicateIds"].toArray()).toJson(QJsonDocument::Compact),
              R"([{"accounts":["b","ospedale a"],"count":3,"id":"caso 1"},)"
              R"({"accounts":["ospedale a"],"count":2,"id":"caso 2"}])");

    for (const char *estimate : {"final", "preTest"}) {
        SCOPED_TRACE(estimate);
        const QJsonObject m = json[estimate].toObject();
        EXPECT_EQ(m["n"].toInt(), 9);
        EXPECT_EQ(m["events"].toInt(), 4);
        EXPECT_DOUBLE_EQ(m["prevalence"].toDouble(), 4.0 / 9);
        EXPECT_DOUBLE_EQ(m["meanPredicted"].toDouble(), (4 * 0.04 + 2 * 0.15 + 3 * 0.4) / 9);
        EXPECT_DOUBLE_EQ(m["brier"].toDouble(),
                         (3 * 0.04 * 0.04 + 0.15 * 0.15 + 0.4 * 0.4 // not involved
                          + 0.96 * 0.96 + 0.85 * 0.85 + 2 * 0.6 * 0.6) // involved
                             / 9);
        // Cases at 4, 15, 40 and 40 %, controls at 4, 4, 4, 15 and 40 %: of the 20 pairs, the case is higher in
        // 0 + 3 + 4 + 4 and tied in 3 + 1 + 1 + 1, which count one half.
        EXPECT_DOUBLE_EQ(m["cStatistic"].toDouble(), (11 + 6 * 0.5) / 20);
        const QJsonArray bins = m["bins"].toArray();
        ASSERT_EQ(bins.size(), 11);
        const int counts[11][2] = {{4, 1}, {0, 0}, {2, 1}, {0, 0}, {0, 0}, {3, 2},
                                   {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
        const int edges[12] = {0, 8, 11, 20, 30, 40, 50, 60, 70, 80, 90, 100};
        for (int i = 0; i < 11; ++i) {
            const QJsonObject bin = bins.at(i).toObject();
            EXPECT_EQ(bin["from"].toInt(), edges[i]);
            EXPECT_EQ(bin["to"].toInt(), edges[i + 1]);
            EXPECT_EQ(bin["n"].toInt(), counts[i][0]) << i;
            EXPECT_EQ(bin["events"].toInt(), counts[i][1]) << i;
            EXPECT_EQ(bin["observedLow"].isNull(), counts[i][0] == 0) << i;
        }
        EXPECT_DOUBLE_EQ(bins.at(5).toObject()["meanPredicted"].toDouble(), 0.4);
        const QJsonObject t = m["threshold"].toObject();
        EXPECT_EQ(t["below"].toInt(), 4);
        EXPECT_EQ(t["belowEvents"].toInt(), 1);
        EXPECT_DOUBLE_EQ(t["unforeseenRate"].toDouble(), 0.25);
        EXPECT_DOUBLE_EQ(t["sensitivity"].toDouble(), 3.0 / 4);
        EXPECT_DOUBLE_EQ(t["specificity"].toDouble(), 3.0 / 5);
    }
}

// A report that held a code the window reads with its default is counted, whatever its outcome; the figures still
// take it, read that way, as the CSV export does.
TEST(CohortCli, CountsTheReportsReadWithADefaultForACode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray whole = "<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1<c10_>3<c14_>1";
    const auto with = [&](const char *from, const char *to) {
        QByteArray codes = whole;
        return codes.replace(from, to);
    };
    const QList<QByteArray> reports{
        report(whole, "0"),
        report(" <C01_> 2 " + whole.mid(7), "1"), // blanks and capitals read as the window reads them
        report(with("<c03_>1", ""), "0"), // missing
        report(with("<c01_>2", "<c01_>9"), "2"), // out of range
        report(with("<c02_>3", "<c02_>03"), "?"), // not one digit, and no outcome
        report(with("<c14_>1", "<c14_>"), "1"), // empty: mediastinoscopy "not done"
        report(with("<c10_>3", "<c10_>0"), "3"), // the code of no option
        report(Size4, "0"), // a report of one code
    };
    const QString database = dir.filePath("codes.orb");
    writeFile(database, databaseText(reports));
    const QJsonObject json = cohortJson(database);
    EXPECT_EQ(json["invalidCodes"].toInt(), 6);
    EXPECT_EQ(json["final"].toObject()["n"].toInt(), 7);
    // The count comes after the other counts; every key before it stays as it was.
    EXPECT_TRUE(cli({"cohort", "--json", database}).out.startsWith(R"({"reports":8,"excluded":1,"invalidCodes":6,)"));
    const CliRun english = cli({"cohort", database});
    EXPECT_TRUE(english.out.contains("\nReports: 8; with a pathologic N: 7; excluded (pathologic N unknown): 1\n"
                                     "Reports with a missing or invalid code, read with its default: 6\n"))
        << english.out.constData();
    const CliRun italian = cli({"cohort", "--lang", "it", database});
    EXPECT_TRUE(
        italian.out.contains("\nReperti con un codice mancante o non valido, letto con il valore predefinito: 6\n"))
        << italian.out.constData();
}

// The figures of orbika-cli against R's reference packages, run once over the whole table of cohorts. R is a test
// dependency (scripts/install-deps.sh --test): without Rscript this test fails rather than pass unchecked.
TEST(CohortCli, AgreesWithRsReferencePackages)
{
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    ASSERT_FALSE(rscript.isEmpty()) << "Rscript is missing: scripts/install-deps.sh --test installs R";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QList<QByteArray> ties, separated, constant, single, allInvolved, noneInvolved, tests, noOutcome, piled;
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i)
        ties << report(i % 3 ? Size4 : Size40, random() % 3 ? "0" : "2");
    for (int i = 0; i < 12; ++i) {
        separated << report(i % 2 ? Size15 : Size30, i % 2 ? "1" : "2"); // every case above every control
        constant << report(Size25, i % 3 ? "0" : "3");
        single << report(i % 4 ? Size15 : Size40, i == 4 ? "2" : "1");
        allInvolved << report(i % 2 ? Size4 : Size30, "2");
        noneInvolved << report(i % 2 ? Size4 : Size30, "0");
        noOutcome << report(Size25, i % 2 ? "?" : "X");
    }
    // The tests move the final estimate away from the pre-test one: CT, PET, TBNA, EBUS positive or negative.
    for (const char *codes : {"<c07_>2", "<c07_>3", "<c07_>2<c08_>2", "<c07_>3<c08_>3<c02_>4", "<c09_>3<c02_>5",
                              "<c10_>2<c02_>3", "<c07_>2<c08_>3<c02_>2"})
        for (const char *n : {"0", "2", "1"})
            tests << report(codes, n);

    // Estimates piled at the clamps: 70 % before the tests, then every test positive (99 %) or every one negative
    // (1 %), with a few between; the decision curve and the flexible fit see two spikes.
    const QByteArray high = "<c04_>2<c06_>2<c07_>2<c08_>2<c09_>2<c10_>2";
    const QByteArray low = "<c07_>3<c08_>3<c09_>3<c10_>3";
    for (int i = 0; i < 90; ++i) {
        const QByteArray &codes = i % 3 == 0 ? high : i % 3 == 1 ? low : (i % 2 ? Size25 : Size40);
        piled << report(codes, random() % 4 == 0 ? (i % 3 ? "2" : "0") : (i % 3 ? "0" : "2"));
    }
    // The line has its maximum, the spline none: every report at 40 % involved.
    QList<QByteArray> splineRunsOff;
    for (int i = 0; i < 10; ++i) {
        splineRunsOff << report(Size4, i < 2 ? "2" : "0") << report(Size15, i < 3 ? "2" : "0")
                      << report(Size25, i < 2 ? "2" : "1") << report(Size40, "2");
    }
    const std::map<QString, QList<QByteArray>> cohorts{
        {"piled", piled},
        {"splineRunsOff", splineRunsOff},
        {"ties", ties},
        {"separated", separated},
        {"constant", constant},
        {"singleCase", single},
        {"allInvolved", allInvolved},
        {"noneInvolved", noneInvolved},
        {"tests", tests},
        {"noOutcome", noOutcome},
        {"random50", randomReports(50, 50, 0)},
        {"random800", randomReports(800, 800, 0.3)},
        {"random5000", randomReports(5000, 5000, 0.1)},
    };
    std::map<QString, QJsonObject> ours;
    for (const auto &[name, reports] : cohorts) {
        const QString database = dir.filePath(name + ".orb");
        writeFile(database, databaseText(reports));
        ours[name] = cohortJson(database);
        QByteArray csv = "p,p1,p0,y\n";
        qint64 excluded = 0, needle = 0, mediastinoscopy = 0;
        for (const QByteArray &text : reports) {
            const Expected e = expectedOf(text);
            if (e.y < 0) {
                ++excluded;
                needle += e.positiveNeedle;
                mediastinoscopy += !e.positiveNeedle && e.positiveMediastinoscopy;
                continue;
            }
            csv += QByteArray::number(e.p, 'g', 17) + ',' + QByteArray::number(e.p1, 'g', 17) + ','
                + QByteArray::number(e.p0, 'g', 17) + ',' + QByteArray::number(e.y) + '\n';
        }
        writeFile(dir.filePath(name + ".csv"), csv);
        EXPECT_EQ(ours[name]["reports"].toInteger(), reports.size()) << name.toStdString();
        EXPECT_EQ(ours[name]["excluded"].toInteger(), excluded) << name.toStdString();
        const QJsonObject reasons = ours[name]["excludedByReason"].toObject();
        EXPECT_EQ(reasons["positiveNeedle"].toInteger(), needle) << name.toStdString();
        EXPECT_EQ(reasons["positiveMediastinoscopy"].toInteger(), mediastinoscopy) << name.toStdString();
        EXPECT_EQ(reasons["other"].toInteger(), excluded - needle - mediastinoscopy) << name.toStdString();
    }

    QProcess r;
    r.start(rscript, {"--vanilla", QStringLiteral(ORBIKA_COHORT_REFERENCE), dir.path()});
    ASSERT_TRUE(r.waitForFinished(120000)) << r.errorString().toStdString();
    ASSERT_EQ(r.exitCode(), 0) << r.readAllStandardError().constData();
    const QList<QByteArray> lines = r.readAllStandardOutput().split('\n');

    // COHORT ESTIMATE FIGURE VALUE
    std::map<QString, int> compared;
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 3 && words[0] == "reference") {
            EXPECT_EQ(stats::Normal975, words[2].toDouble());
            continue;
        }
        if (words.size() != 4)
            continue;
        const QString name = QString::fromLatin1(words[0]);
        const std::string figure = words[2].toStdString();
        const bool undefined = words[3] == "NA";
        const double reference = words[3].toDouble();
        ASSERT_TRUE(ours.count(name)) << line.constData();
        SCOPED_TRACE(line.toStdString());
        const auto figures =
            flatten(words[1] == "all" ? ours[name] : ours[name][QString::fromLatin1(words[1])].toObject());
        std::string key = figure;
        double tolerance = 1e-8;
        if (figure.starts_with("valProb.")) {
            // val.prob stops its fit early: its intercept and slope are a check on the order of 1e-4 only.
            key = figure == "valProb.Brier"     ? "brier"
                : figure == "valProb.Intercept" ? "recalibrationIntercept"
                                                : "calibrationSlope";
            tolerance = figure == "valProb.Brier" ? 1e-8 : 1e-4;
        }
        const auto found = figures.find(key);
        ASSERT_NE(found, figures.end());
        const QJsonValue &value = found->second;
        if (undefined) {
            EXPECT_TRUE(value.isNull());
        } else {
            ASSERT_TRUE(value.isDouble());
            EXPECT_NEAR(value.toDouble(), reference, tolerance);
        }
        ++compared[name];
    }
    // Every cohort answered, figure by figure: of each estimate the figures, the eleven bands, the threshold and the
    // decision curve; of the cohort the comparisons and the sample sizes.
    for (const auto &[name, reports] : cohorts)
        EXPECT_GE(compared[name], 3 * (22 + 11 * 8 + 11 + 30 * 4) + 3 * 5 + 3) << name.toStdString();
}

TEST(CohortCli, UndefinedFiguresAreNullAndTheSummarySaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QList<QByteArray> reports;
        const char *why; // in the summary
    } cases[] = {
        {"separated",
         {report(Size4, "0"), report(Size4, "1"), report(Size40, "2"), report(Size40, "2")},
         "separates the involved reports from the others completely"},
        // A C of 1 has DeLong's variance 0: no interval of no width.
        {"cOfOne",
         {report(Size4, "0"), report(Size4, "1"), report(Size40, "2"), report(Size40, "3")},
         "DeLong's variance is 0"},
        {"constant", {report(Size25, "0"), report(Size25, "2"), report(Size25, "3")}, "every estimate is the same"},
        {"oneOutcome", {report(Size4, "0"), report(Size40, "1")}, "all involved or all not involved"},
        {"noOutcome", {report(Size4, "?")}, "nothing to compare the estimate with"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString database = dir.filePath(QString::fromLatin1(c.name) + ".orb");
        writeFile(database, databaseText(c.reports));
        const QJsonObject final = cohortJson(database)["final"].toObject();
        EXPECT_TRUE(final["recalibrationIntercept"].isNull());
        EXPECT_TRUE(final["calibrationSlope"].isNull());
        EXPECT_TRUE(final["calibrationSlopeLow"].isNull());
        EXPECT_TRUE(final["flexibleCalibration"].isNull());
        // The fit with the slope held at 1 needs both outcomes only.
        EXPECT_EQ(final["calibrationInTheLarge"].isNull(),
                  final["n"].toInt() == 0 || std::strcmp(c.name, "oneOutcome") == 0);
        const CliRun summary = cli({"cohort", database});
        EXPECT_EQ(summary.code, 0);
        EXPECT_TRUE(summary.out.contains(c.why)) << summary.out.constData();
        EXPECT_FALSE(summary.out.contains("no curve: not defined")) << summary.out.constData();
        EXPECT_TRUE(cli({"cohort", "--lang", "it", database}).out.contains("Stima finale"));
    }
}

// What the figures cannot say on their own: who was left out and why, the estimates piled at the clamps, the 8 %
// decision in words, and which figures the cohort is too small for.
TEST(CohortCli, SummaryStatesTheSelectionTheClampsAndTheSampleSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray high = "<c04_>2<c06_>2<c07_>2<c08_>2<c09_>2<c10_>2"; // 99 %
    const QByteArray low = "<c07_>3<c08_>3<c09_>3<c10_>3"; // 1 %
    const QList<QByteArray> reports{
        report(high, "2"),      report(high, "0"),      report(low, "0"),
        report(low, "2"),       report(low, "1"),       report(Size15, "0"),
        report(Size40, "2"),    report("<c09_>2", "?"), report("<c10_>2<c14_>2", ""),
        report("<c14_>2", "x"), report(Size4, "?"),
    };
    const QString database = dir.filePath("piled.orb");
    writeFile(database, databaseText(reports));
    const QJsonObject json = cohortJson(database);
    EXPECT_EQ(QJsonDocument(json["excludedByReason"].toObject()).toJson(QJsonDocument::Compact),
              R"({"other":1,"positiveMediastinoscopy":1,"positiveNeedle":2})");
    const QJsonObject final = json["final"].toObject();
    EXPECT_EQ(final["clamped"].toObject()["low"].toInt(), 3);
    EXPECT_EQ(final["clamped"].toObject()["high"].toInt(), 2);
    // Closed forms: O/E, and the net benefit at 8 % (staged: the two at 99 %, 15 % and 40 %, three of them involved).
    EXPECT_NEAR(final["observedExpected"].toDouble(), 3 / (2 * 0.99 + 3 * 0.01 + 0.15 + 0.40), 1e-12);
    const QJsonObject at8 = final["decisionCurve"].toArray().at(7).toObject();
    EXPECT_NEAR(at8["netBenefit"].toDouble(), 2.0 / 7 - 2.0 / 7 * 8 / 92, 1e-12);
    EXPECT_NEAR(at8["netBenefitAll"].toDouble(), 3.0 / 7 - 4.0 / 7 * 8 / 92, 1e-12);
    // Riley's O/E size at a prevalence of 3/7: (1 - phi) / (phi 0.051^2) = 512.6..., rounded up.
    EXPECT_EQ(json["sampleSize"].toObject()["observedExpected"].toInt(), 513);

    const QString english = QString::fromUtf8(cli({"cohort", database}).out);
    for (const char *said : {
             "Excluded with a positive needle cytology (TBNA or EBUS): 2; with a positive mediastinoscopy or VATS: 1; "
             "other: 1",
             "The figures describe operated patients only",
             "Reports with the estimate clamped to exactly 1%: 3; to exactly 99%: 2",
             "not adjusted for the eleven bands",
             "At 8%, using the estimate",
             "Recalibration intercept (read with the slope)",
             "The cohort (7 patients) is too small for: O/E within SE(ln O/E) 0.051",
         })
        EXPECT_TRUE(english.contains(QString::fromUtf8(said))) << said << "\n" << english.toStdString();
    const QString italian = QString::fromUtf8(cli({"cohort", "--lang", "it", database}).out);
    EXPECT_TRUE(italian.contains(QStringLiteral("Le cifre descrivono solo i pazienti operati")))
        << italian.toStdString();
    EXPECT_TRUE(italian.contains(QStringLiteral("Stima dopo l'imaging"))) << italian.toStdString();
}

// The decision at 8 % in words, against both alternatives: staging everyone and staging no one (net benefit 0).
TEST(CohortText, DecisionAtEightPercentSaysWhichAlternativeDoesBetter)
{
    QList<QByteArray> worst{report(Size4, "2")};
    for (int i = 0; i < 12; ++i)
        worst << report(Size40, "0");
    const struct
    {
        const char *name;
        ReportEntries reports;
        const char *english;
        const char *italian;
    } cases[] = {
        {"better than both",
         {report(Size4, "0"), report(Size40, "2")},
         "using the estimate avoids 50.0 stagings",
         "usare la stima evita 50,0 stadiazioni"},
        // 1/3 - 1/3 x 8/92 against 2/3 - 1/3 x 8/92.
        {"worse than staging everyone",
         {report(Size4, "2"), report(Size40, "2"), report(Size15, "0")},
         "does worse than staging everyone: its net benefit is 0.3043 against 0.6377",
         "fa peggio che stadiare tutti: il suo beneficio netto è 0,3043 contro 0,6377"},
        // Nobody involved: staging no one is best; the estimate stages two of three, staging everyone all three.
        {"worse than staging no one",
         {report(Size4, "0"), report(Size15, "0"), report(Size40, "1")},
         "does better than staging everyone, the equivalent of 33.3 fewer stagings per 100 patients, but worse than "
         "staging no one: its net benefit is -0.0580, below 0",
         "ma peggio che non stadiare nessuno: il suo beneficio netto è -0,0580, sotto 0"},
        // One involved of 13 and missed: -12/13 x 8/92 against 1/13 - 12/13 x 8/92.
        {"worse than both", ReportEntries(worst),
         "does worse than staging everyone and worse than staging no one: its net benefit is -0.0803, below 0 and "
         "below staging everyone's -0.0033",
         "fa peggio che stadiare tutti e peggio che non stadiare nessuno"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CohortMetrics final = analyseCohort(readCohort(c.reports, {})).final;
        const QString english = cohortDecisionSentence(final, Language::English);
        EXPECT_TRUE(english.contains(QString::fromUtf8(c.english))) << english.toStdString();
        EXPECT_EQ(english.contains(QStringLiteral(" avoids ")), std::strcmp(c.name, "better than both") == 0);
        const QString italian = cohortDecisionSentence(final, Language::Italian, u',');
        EXPECT_TRUE(italian.contains(QString::fromUtf8(c.italian))) << italian.toStdString();
    }
}

// A size that is not defined says why, and the verdict never calls the cohort large enough for a figure it could
// not judge.
TEST(CohortText, SampleSizeVerdictLeavesUndefinedFiguresUnjudged)
{
    const struct
    {
        const char *name;
        ReportEntries reports;
        QStringList english;
        QStringList italian;
    } cases[] = {
        {"no outcome",
         {report(Size4, "?"), report(Size40, "x")},
         {"O/E within SE(ln O/E) 0.051: not defined: no report has a pathologic N",
          "C within SE 0.0255: not defined: no report has a pathologic N",
          "Whether the cohort is large enough cannot be judged"},
         {"O/E con ES(ln O/E) 0,051: non definita: nessun reperto ha un N patologico",
          "Non si può giudicare se la casistica sia abbastanza ampia"}},
        {"one outcome",
         {report(Size4, "0"), report(Size40, "1")},
         {"calibration slope within SE 0.051: not defined: the reports are all involved or all not involved",
          "Whether the cohort is large enough cannot be judged"},
         {"pendenza di calibrazione con ES 0,051: non definita: i reperti sono tutti con interessamento o tutti "
          "senza"}},
        {"C of 1",
         {report(Size4, "0"), report(Size4, "1"), report(Size40, "2"), report(Size40, "3")},
         {"C within SE 0.0255: not defined: with a C of 1", "The cohort (4 patients) is too small for: O/E",
          "Not judged, the figure not being defined: C within SE 0.0255"},
         {"C con ES 0,0255: non definita: con una C di 1", "Non giudicata, perché la cifra non è definita: C con ES"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CohortAnalysis analysis = analyseCohort(readCohort(c.reports, {}));
        const QString english = cohortSampleSizeLines(analysis, Language::English).join(u'\n');
        for (const QString &said : c.english)
            EXPECT_TRUE(english.contains(said)) << said.toStdString() << "\n" << english.toStdString();
        EXPECT_FALSE(english.contains(QStringLiteral("defined patients needed"))) << english.toStdString();
        EXPECT_FALSE(english.contains(QStringLiteral("large enough for each"))) << english.toStdString();
        const QString italian = cohortSampleSizeLines(analysis, Language::Italian, u',').join(u'\n');
        for (const QString &said : c.italian)
            EXPECT_TRUE(italian.contains(said)) << said.toStdString() << "\n" << italian.toStdString();
        EXPECT_FALSE(italian.contains(QStringLiteral("servono non"))) << italian.toStdString();
        EXPECT_FALSE(italian.contains(QStringLiteral("ampia per ciascuna"))) << italian.toStdString();
    }
    // Without an outcome the comparisons say so too, in the words of the others.
    const CohortAnalysis none = analyseCohort(readCohort({report(Size4, "?")}, {}));
    for (const QString &line : cohortComparisonLines(none, Language::English))
        EXPECT_TRUE(line.contains(QStringLiteral(" vs "))
                    && line.endsWith(QStringLiteral("no report has a pathologic N")))
            << line.toStdString();
}

TEST(CohortText, OneReportIsCountedInTheSingular)
{
    const CohortAnalysis analysis = analyseCohort(readCohort({report(Size4, "0")}, {}));
    const QString english = cohortSummary(analysis, QStringLiteral("one.orb"), Language::English);
    for (const char *said : {"user1: 1 report, 1 with a pathologic N", "1 report with a pathologic N, 0 involved",
                             "Estimate under 8%: 1 report, 0 involved", "clamped to exactly 1%: 0; to exactly 99%: 0"})
        EXPECT_TRUE(english.contains(QString::fromUtf8(said))) << said << "\n" << english.toStdString();
    EXPECT_FALSE(english.contains(QStringLiteral(" 1 reports"))) << english.toStdString();
    const QString italian = cohortSummary(analysis, QStringLiteral("one.orb"), Language::Italian);
    EXPECT_TRUE(italian.contains(QStringLiteral("user1: 1 reperto, 1 con N patologico"))) << italian.toStdString();
    EXPECT_FALSE(italian.contains(QStringLiteral(" 1 reperti"))) << italian.toStdString();
}

// Four estimates, ten reports each, give four distinct knots and a spline of four coefficients: one per estimate.
// With every report at 40 % involved the spline's fit runs off to a probability of 1 there, while the line still has
// its maximum: the curve is null, and the summary says why.
TEST(CohortCli, FlexibleCurveIsNullWhereTheSplineHasNoFiniteMaximum)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<QByteArray> reports;
    for (int i = 0; i < 10; ++i) {
        reports << report(Size4, i < 2 ? "2" : "0") << report(Size15, i < 3 ? "2" : "0")
                << report(Size25, i < 2 ? "2" : "1") << report(Size40, "2");
    }
    const QString database = dir.filePath("spline.orb");
    writeFile(database, databaseText(reports));
    const QJsonObject final = cohortJson(database)["final"].toObject();
    EXPECT_TRUE(final["calibrationSlope"].isDouble());
    EXPECT_TRUE(final["flexibleCalibration"].isNull());
    EXPECT_TRUE(cli({"cohort", database}).out.contains("no curve: the spline's fit has no finite maximum"));
}

TEST(CohortCli, BadInputAndBadOptionsExitWithTheirCodes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath("good.orb");
    writeFile(good, databaseText({report(Size4, "0"), report(Size40, "2")}));
    const QString empty = dir.filePath("empty.orb");
    writeFile(empty, {});
    const QString other = dir.filePath("picture.orb");
    writeFile(other, "Dear colleague,\r\nthe reports follow by post.\r\n");
    const QString scrambled = dir.filePath("good.eod");
    ASSERT_EQ(cli({"convert", "--key", "k3x9q1m7v0b5t2wz", good, scrambled}).code, 0);
    const struct
    {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{"cohort", "--key", "k3x9q1m7v0b5t2wz", scrambled}, 0, ""},
        {{"cohort", "--key", "k3x9q1m7v0b5t2wz", ORBIKA_TEST_DATA "/OddSymbolCount.eod"}, 1, "does not decode"},
        {{"cohort", "--key", "short", scrambled}, 2, "at least 16"},
        {{"cohort", dir.filePath("missing.orb")}, 1, "missing.orb"},
        {{"cohort", dir.filePath("reports.txt")}, 1, "*.eod"},
        {{"cohort", other}, 1, "is not a report database"},
        {{"cohort", "--json", empty}, 0, "holds no reports"},
        {{"cohort", "--bogus", good}, 2, "unknown option '--bogus'"},
        {{"cohort", "--lang", "fr", good}, 2, "--lang takes en or it"},
        {{"cohort", good, good}, 2, "one database file"},
        {{"cohort", "--settings", dir.filePath("none.nfo"), good}, 2, "none.nfo"},
        {{"cohort", "--chart", "", good}, 2, "--chart needs a file name"},
        // Without the painting module a chart cannot be drawn: nothing is printed.
        {{"cohort", "--chart", dir.filePath("plot.png"), good}, 1, "plot.png cannot be written"},
        // A chart, or an export, written over the database would replace it.
        {{"cohort", "--chart", good, good}, 2, "the chart would replace the database"},
        {{"export-csv", good, dir.filePath("./good.orb")}, 2, "its output would replace the database"},
        {{"convert", "--key", "k3x9q1m7v0b5t2wz", scrambled, scrambled}, 2, "its output would replace the database"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(run.out.isEmpty(), c.code != 0) << run.out.constData();
    }
    EXPECT_EQ(QFile(good).size(), databaseText({report(Size4, "0"), report(Size40, "2")}).size());
    const QJsonObject none = cohortJson(empty);
    EXPECT_EQ(none["reports"].toInt(), 0);
    EXPECT_TRUE(none["final"].toObject()["brier"].isNull());
    EXPECT_TRUE(cli({"cohort", empty}).out.contains("The database holds no reports."));
}

TEST(CohortCli, ChartGetsTheAnalysisOfTheSummaryInTheChosenLanguage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("cohort.orb");
    writeFile(database, databaseText({report(Size4, "0"), report(Size40, "2"), report(Size15, "1")}));
    QList<CohortAnalysis> drawn;
    QString refusal;
    CliPainting painting;
    painting.writeCohortChart = [&](const QString &path, const CohortAnalysis &analysis, Language language) {
        EXPECT_EQ(path, "plot.png");
        EXPECT_EQ(language, Language::Italian);
        drawn << analysis;
        return refusal;
    };
    const CliRun run = cli({"cohort", "--json", "--lang", "it", "--chart", "plot.png", database}, painting);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    ASSERT_EQ(drawn.size(), 1);
    EXPECT_EQ(cohortJson(drawn.first()), run.out);
    refusal = "plot.png cannot be written: Permission denied";
    const CliRun refused = cli({"cohort", "--lang", "it", "--chart", "plot.png", database}, painting);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(refused.err, "orbika-cli: plot.png cannot be written: Permission denied\n");
}

// IDs and accounts come from every centre's reports: the summary prints them without the escape sequences that a
// terminal would act on, and a report without an account is named as such wherever accounts are listed.
TEST(CohortCli, NamesFromTheReportsAreShownAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("names.orb");
    writeFile(database,
              databaseText({report(Size4, "0", "u\x1b[31mred",
                                   "a\x1b]0;title\x07"
                                   "b"),
                            report(Size40, "2", "",
                                   "a\x1b]0;title\x07"
                                   "b")}));
    const CliRun run = cli({"cohort", database});
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.out.contains('\x1b'));
    EXPECT_FALSE(run.out.contains('\x07'));
    EXPECT_TRUE(run.out.contains("a]0;titleb: 2 reports ((no account), u[31mred)")) << run.out.constData();

    const ReportEntries reports{report(Size4, "0", "", "a"), report(Size40, "2", "user1", "a")};
    const QList<CohortTable> tables = cohortTables(analyseCohort(readCohort(reports, {})), Language::English);
    EXPECT_EQ(tables.at(3).rows, (QList<QStringList>{{"a", "2", "(no account), user1"}}));
}

// With no report of known outcome the window's figures that compare estimates with outcomes are not defined, and do
// not blame a cohort of one outcome.
TEST(CohortTables, NoOutcomeLeavesTheComparingFiguresUndefined)
{
    const ReportEntries reports{report(Size4, "?"), report(Size40, "x")};
    const QList<CohortTable> tables = cohortTables(analyseCohort(readCohort(reports, {})), Language::English);
    const QStringList comparing = {"C statistic (ROC area)", "C statistic, 95% CI", "Calibration in the large",
                                   "Recalibration intercept (read with the slope)", "Calibration slope"};
    int seen = 0;
    for (const QStringList &row : tables.at(0).rows) {
        if (!comparing.contains(row.at(0)))
            continue;
        ++seen;
        EXPECT_EQ(row.mid(1), (QStringList{"not defined", "not defined", "not defined"})) << row.at(0).toStdString();
    }
    EXPECT_EQ(seen, comparing.size());
}

// The tables' CSV marks what a spreadsheet would evaluate as text, but leaves a negative figure a number.
TEST(CohortTables, CsvKeepsNegativeFiguresAsNumbers)
{
    const CohortTable table{"t", {"figure", "value"}, {{"-0.595", "-1,2"}, {"=1+1", "-2+3"}, {"-cmd", "+1"}}};
    EXPECT_EQ(cohortTablesCsv({table}),
              "\xEF\xBB\xBF\"t\"\r\n\"figure\";\"value\"\r\n\"-0.595\";\"-1,2\"\r\n"
              "\"'=1+1\";\"'-2+3\"\r\n\"'-cmd\";\"'+1\"\r\n");
}

TEST(CohortDuplicates, OnlyIdsAcrossAccountsAreNamedForTheConsolidation)
{
    const ReportEntries merged{report(Size4, "0", "user3", "caso 9"), report(Size4, "0", "user7", "caso 9"),
                               report(Size4, "0", "user7", "caso 9"), report(Size4, "0", "user7", "solo"),
                               report(Size4, "0", "user7", "solo"),   report(Size4, "0", "zolvek", "x%2"),
                               report(Size4, "0", "user1", "x%2")};
    const QList<CohortDuplicateId> duplicates = findDuplicateIds(merged);
    ASSERT_EQ(duplicates.size(), 3);
    EXPECT_EQ(duplicates.at(0).firstReport, 0);
    EXPECT_EQ(duplicates.at(1).firstReport, 3);
    EXPECT_EQ(duplicateIdsAcrossAccounts(duplicates, Language::English),
              (QStringList{"Duplicate ID caso 9 in the reports of: user3, user7",
                           "Duplicate ID x%2 in the reports of: user1, zolvek"}));
}
