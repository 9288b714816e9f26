#include "CohortCli.h"
#include "DatabaseTextReference.h"
#include "app/LocalSettings.h"
#include "app/ProxyPasswordProtection.h"
#include "app/cli/Cli.h"
#include "calc/Estimate.h"
#include "reports/CohortAccuracy.h"
#include "reports/ReportText.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject accuracyJson(const QString &database, const QStringList &options = {})
{
    const CliRun run = cli(QStringList{"cohort", "--json", "--accuracy"} + options + QStringList{database});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.constData();
    EXPECT_TRUE(run.out.endsWith("}\n"));
    EXPECT_TRUE(document.object().contains("final")); // the cohort's own figures stay
    return document.object()["accuracy"].toObject();
}

// Result codes as the reports hold them.
constexpr int NotDone = 1, Pos = 2, Neg = 3;

// A report with the given results of CT, PET-CT, TBNA, EBUS and mediastinoscopy, a pathologic N (null for none)
// and the other inputs in `codes`.
QByteArray report(int ct, int pet, int tbna, int ebus, int med, const QByteArray &pathologicN,
                  const QByteArray &account = "a", const QByteArray &codes = "<c02_>3")
{
    QByteArray text = "<id_>" + codes;
    text += "<c07_>" + QByteArray::number(ct) + "<c08_>" + QByteArray::number(pet) + "<c09_>" + QByteArray::number(tbna)
        + "<c10_>" + QByteArray::number(ebus) + "<c14_>" + QByteArray::number(med);
    if (!pathologicN.isNull())
        text += "<c12_>" + pathologicN;
    return text + "<user>" + account + "<appv>v1.66<end!>";
}

// The row of a report in the reference script's table: the estimate before the tests comes from the calculator's
// own reading of the report; what the tests do to it, the script works out.
QByteArray referenceRow(const QByteArray &text)
{
    StagingInputs inputs;
    loadReportText(QString::fromLatin1(text), inputs);
    EstimateTrace trace;
    runEstimate(inputs, {}, &trace);
    int firstTest = 0;
    while (std::strcmp(trace.steps[std::size_t(firstTest)].nameKey, "txt_step_ct") != 0)
        ++firstTest;
    const QString n = trimControl(readTag(QString::fromLatin1(text), QStringLiteral("c12_"))).toLower();
    const QByteArray pn = QStringList{"0", "1"}.contains(n) ? "0"
        : QStringList{"2", "2a", "2b", "3"}.contains(n)     ? "1"
                                                            : "NA";
    return readTag(QString::fromLatin1(text), QStringLiteral("user")).toLatin1() + ','
        + QByteArray::number(trace.steps[std::size_t(firstTest)].before, 'g', 17) + ','
        + QByteArray::number(inputs.ctResult) + ',' + QByteArray::number(inputs.petResult) + ','
        + QByteArray::number(inputs.tbnaResult) + ',' + QByteArray::number(inputs.ebusResult) + ','
        + QByteArray::number(inputs.mediastinoscopyResult) + ',' + pn + '\n';
}

// The dozen reports whose tables are counted by hand below: every rule of the reference standard, and zeros in
// every cell of one test or another.
QList<QByteArray> handMadeReports()
{
    return {
        report(Pos, NotDone, NotDone, NotDone, NotDone, "2"), // CT tp
        report(Pos, NotDone, NotDone, NotDone, NotDone, "0"), // CT fp
        report(Neg, NotDone, NotDone, NotDone, NotDone, " 3 "), // CT fn
        report(Neg, NotDone, NotDone, NotDone, NotDone, "1"), // CT tn
        // A positive EBUS without a pathologic N is the proof: a true positive for CT and for EBUS itself.
        report(Pos, NotDone, NotDone, Pos, NotDone, {}),
        // Negative and not operated: unverified.
        report(Neg, NotDone, NotDone, Neg, NotDone, "?"),
        // The pathologic N outweighs a positive cytology: a false positive for both.
        report(Pos, NotDone, NotDone, Pos, NotDone, "0"),
        // A positive mediastinoscopy proves involvement; the PET-CT after a CT that was not positive is the small
        // nodes' one.
        report(Neg, Pos, NotDone, NotDone, Pos, {}),
        // After a positive CT the PET-CT is the large nodes' one; TBNA proves it; "X" is no pathologic N.
        report(Pos, Neg, Pos, NotDone, NotDone, "X"),
        report(NotDone, Pos, NotDone, NotDone, NotDone, "0"), // PET-CT small fp, CT not done
        report(NotDone, NotDone, NotDone, NotDone, NotDone, "2"), // no test done
        // One needle's positive counts against the other's negative.
        report(NotDone, NotDone, Neg, Pos, NotDone, {}),
    };
}

// A single account with 12 involved and 10 not involved, every EBUS right: the proposal is clamped both ways.
QList<QByteArray> oneAccountReports()
{
    QList<QByteArray> reports;
    for (int i = 0; i < 12; ++i)
        reports << report(i % 2 ? Pos : Neg, NotDone, NotDone, Pos, NotDone, i % 3 ? QByteArray("2") : QByteArray(),
                          "solo");
    for (int i = 0; i < 10; ++i)
        reports << report(Neg, i % 2 ? Neg : NotDone, NotDone, Neg, NotDone, "0", "solo");
    return reports;
}

struct Simulated
{
    QList<QByteArray> reports;
    // The tables of each test against the true status of every patient in whom it was done.
    std::map<AccuracyTest, TwoByTwo> truth;
};

// A multi-centre cohort operated as in practice: whoever has a positive needle cytology is rarely operated, whoever
// is under 8 % almost always, the rest often; the EBUS of each centre has its own sensitivity.
Simulated simulatedCohort(int patients, unsigned seed, int centres)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const auto chance = [&](double p) { return unit(random) < p; };
    const auto pick = [&](int options) { return std::uniform_int_distribution<int>(1, options)(random); };
    const double ebusSensitivity[] = {0.86, 0.75, 0.92, 0.80, 0.88};
    Simulated s;
    for (int i = 0; i < patients; ++i) {
        const int centre = i % centres;
        QByteArray codes;
        const int options[] = {2, 5, 2, 3, 3, 2};
        for (int tag = 0; tag < 6; ++tag)
            codes += "<c0" + QByteArray::number(tag + 1) + "_>" + QByteArray::number(pick(options[tag]));
        StagingInputs inputs;
        loadReportText(QString::fromLatin1(codes + "<end!>"), inputs);
        const double pre = runEstimate(inputs, {}) / 100;
        const bool involved = chance(std::min(0.95, pre * 1.1));
        const auto result = [&](AccuracyTest test, double sensitivity, double specificity) {
            const bool positive = involved ? chance(sensitivity) : !chance(specificity);
            TwoByTwo &t = s.truth[test];
            ++(positive ? (involved ? t.tp : t.fp) : (involved ? t.fn : t.tn));
            return positive ? Pos : Neg;
        };
        inputs.ctResult = result(AccuracyTest::Ct, 0.60, 0.80);
        if (chance(0.8)) {
            inputs.petResult = inputs.ctResult == Pos ? result(AccuracyTest::PetLarge, 0.90, 0.75)
                                                      : result(AccuracyTest::PetSmall, 0.70, 0.90);
        }
        const bool high = runEstimate(inputs, {}) >= 8;
        if (high && chance(0.3))
            inputs.tbnaResult = result(AccuracyTest::Tbna, 0.70, 0.98);
        if (chance(high ? 0.85 : 0.1))
            inputs.ebusResult = result(AccuracyTest::Ebus, ebusSensitivity[centre % 5], 0.98);
        const bool cytology = inputs.tbnaResult == Pos || inputs.ebusResult == Pos;
        const bool low = runEstimate(inputs, {}) < 8;
        const bool operated = chance(cytology ? 0.1 : low ? 0.97 : 0.6);
        if (!operated && !cytology && chance(0.2))
            inputs.mediastinoscopyResult = involved && chance(0.9) ? Pos : Neg;
        const QByteArray n = !operated ? QByteArray()
            : involved                 ? QByteArray(pick(2) == 1 ? "2" : "3")
                                       : QByteArray(pick(2) == 1 ? "0" : "1");
        s.reports << report(inputs.ctResult, inputs.petResult, inputs.tbnaResult, inputs.ebusResult,
                            inputs.mediastinoscopyResult, n, "centro_" + QByteArray(1, char('a' + centre)), codes);
    }
    return s;
}

// Every member of an object flattened with dots, arrays by index.
void flatten(const QJsonValue &value, const std::string &key, std::map<std::string, QJsonValue> &out)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            flatten(*it, key.empty() ? it.key().toStdString() : key + "." + it.key().toStdString(), out);
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            flatten(array.at(i), key + "." + std::to_string(i), out);
    } else {
        out[key] = value;
    }
}

} // namespace

TEST(CohortAccuracyCli, HandMadeTablesGiveTheCountsByHand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("hand.orb"), databaseText(handMadeReports()));
    const QJsonObject a = accuracyJson(dir.filePath("hand.orb"));
    EXPECT_EQ(a["reports"].toInt(), 12);
    EXPECT_EQ(a["involvedByPathology"].toInt(), 3);
    EXPECT_EQ(a["involvedByCytology"].toInt(), 4);
    EXPECT_EQ(a["notInvolved"].toInt(), 4);
    EXPECT_EQ(a["unverified"].toInt(), 1);
    const auto table = [](const QJsonObject &t) {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(t["tp"].toInt())
            .arg(t["fp"].toInt())
            .arg(t["fn"].toInt())
            .arg(t["tn"].toInt());
    };
    const struct
    {
        const char *test;
        int done;
        const char *reference;
        int unverifiedPositive, unverifiedNegative;
        const char *naive;
    } cases[] = {
        {"ct", 9, "3 2 2 1", 0, 1, "1 2 1 1"},       {"ebus", 4, "2 1 0 0", 0, 1, "0 1 0 0"},
        {"petSmall", 2, "1 1 0 0", 0, 0, "0 1 0 0"}, {"petLarge", 1, "0 0 1 0", 0, 0, "0 0 0 0"},
        {"tbna", 2, "1 0 1 0", 0, 0, "0 0 0 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.test);
        const QJsonObject t = a[c.test].toObject();
        EXPECT_EQ(t["done"].toInt(), c.done);
        EXPECT_EQ(table(t), c.reference);
        EXPECT_EQ(t["unverifiedPositive"].toInt(), c.unverifiedPositive);
        EXPECT_EQ(t["unverifiedNegative"].toInt(), c.unverifiedNegative);
        EXPECT_EQ(table(t["naive"].toObject()), c.naive);
        EXPECT_FALSE(t["enough"].toBool());
        EXPECT_TRUE(t["proposed"].isNull());
    }
    // No involved report for TBNA's specificity: undefined, and so are both ratios.
    const QJsonObject tbna = a["tbna"].toObject();
    EXPECT_DOUBLE_EQ(tbna["sensitivity"].toDouble(), 0.5);
    for (const char *key : {"specificity", "specificityWilsonLow", "specificityExactHigh", "lrPositive", "lrNegative"})
        EXPECT_TRUE(tbna[key].isNull()) << key;
    EXPECT_EQ(a["ct"].toObject()["settings"].toObject()["sensitivity"].toInt(), 55);
    EXPECT_TRUE(a["proposal"].isNull());
    EXPECT_EQ(a["crossValidation"].toObject()["verdict"].toString(), "tooFewAccounts");

    // The summary says what the reference standard is and what it assumes, in either language.
    const CliRun english = cli({"cohort", "--accuracy", dir.filePath("hand.orb")});
    EXPECT_EQ(english.code, 0);
    for (const char *text : {"Reference standard: involved = pathologic N2/N3", "CT: done in 9 reports",
                             "3 / 2 / 2 / 1", "missing at random", "pulls their sensitivity down",
                             "independent given N", "No proposal", "there is only one."})
        EXPECT_TRUE(english.out.contains(text)) << text << "\n" << english.out.constData();
    const CliRun italian = cli({"cohort", "--accuracy", "--lang", "it", dir.filePath("hand.orb")});
    EXPECT_TRUE(italian.out.contains("Standard di riferimento")) << italian.out.constData();
    EXPECT_TRUE(italian.out.contains("ce n'è solo uno.")) << italian.out.constData();
    // Without the option the output stays as it was.
    EXPECT_FALSE(cli({"cohort", dir.filePath("hand.orb")}).out.contains("Reference standard"));
    EXPECT_FALSE(cli({"cohort", "--json", dir.filePath("hand.orb")}).out.contains("\"accuracy\""));
}

// The counts, the intervals, the proposal and the cross-validation against R, run once over the whole table of
// cohorts: binom.test and epiR::epi.tests for the exact intervals, prop.test for Wilson's, the ratios' intervals by
// their formula, and the figures of the estimate recomputed with each set of accuracies.
TEST(CohortAccuracyCli, AgreesWithR)
{
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    ASSERT_FALSE(rscript.isEmpty()) << "Rscript is missing: scripts/install-deps.sh --test installs R";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QList<QByteArray> twoAccounts;
    std::mt19937 random(24);
    for (int i = 0; i < 300; ++i) {
        const auto draw = [&] { return int(random() % 3) + 1; };
        const char *ns[] = {"0", "1", "2", "3", "?", nullptr};
        const char *n = ns[random() % 6];
        twoAccounts << report(draw(), draw(), draw(), draw(), draw(), n ? QByteArray(n) : QByteArray(),
                              i % 3 ? "uno" : "due", "<c02_>" + QByteArray::number(random() % 5 + 1));
    }
    const std::map<QString, QList<QByteArray>> cohorts{
        {"hand", handMadeReports()},
        {"oneAccount", oneAccountReports()},
        {"twoAccounts", twoAccounts},
        {"simulated", simulatedCohort(3000, 11, 5).reports},
        {"simulatedSmall", simulatedCohort(200, 5, 3).reports},
    };
    std::map<QString, std::map<std::string, QJsonValue>> ours;
    for (const auto &[name, reports] : cohorts) {
        const QString database = dir.filePath(name + ".orb");
        writeFile(database, databaseText(reports));
        flatten(accuracyJson(database), {}, ours[name]);
        QByteArray csv = "account,pre,ct,pet,tbna,ebus,med,pn\n";
        for (const QByteArray &text : reports)
            csv += referenceRow(text);
        writeFile(dir.filePath(name + ".csv"), csv);
    }

    QProcess r;
    r.start(rscript, {"--vanilla", QStringLiteral(ORBIKA_ACCURACY_REFERENCE), dir.path()});
    ASSERT_TRUE(r.waitForFinished(300000)) << r.errorString().toStdString();
    ASSERT_EQ(r.exitCode(), 0) << r.readAllStandardError().constData();

    // COHORT SOURCE KEY VALUE
    std::map<QString, int> compared;
    std::map<std::string, int> sources;
    for (const QByteArray &line : r.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() != 4)
            continue;
        SCOPED_TRACE(line.toStdString());
        const QString name = QString::fromLatin1(words[0]);
        ASSERT_TRUE(ours.count(name));
        const auto found = ours[name].find(words[2].toStdString());
        ASSERT_NE(found, ours[name].end());
        const QJsonValue &value = found->second;
        const QByteArray &reference = words[3];
        bool number = false;
        const double expected = reference.toDouble(&number);
        if (reference == "NA")
            EXPECT_TRUE(value.isNull());
        else if (reference == "true" || reference == "false")
            EXPECT_EQ(value.toBool(), reference == "true") << value.toVariant().toString().toStdString();
        else if (number)
            EXPECT_NEAR(value.toDouble(std::nan("")), expected, 1e-8 * std::max(1.0, std::abs(expected)));
        else
            EXPECT_EQ(value.toString().toStdString(), reference.toStdString());
        ++compared[name];
        ++sources[words[1].toStdString()];
    }
    for (const auto &[name, reports] : cohorts)
        EXPECT_GE(compared[name], 5 * 2 * 24) << name.toStdString();
    for (const char *source : {"count", "binom", "prop", "epi", "formula", "glm", "proc"})
        EXPECT_GT(sources[source], 0) << source;
    // The cohorts reach every branch: a proposal, and a cross-validation that ran.
    EXPECT_EQ(ours["simulated"]["crossValidation.accountsWithOutcomes"].toInt(), 5);
    EXPECT_FALSE(ours["simulated"]["proposal.proposed.brier"].isNull());
    EXPECT_EQ(ours["twoAccounts"]["crossValidation.verdict"].toString(), "tooFewAccounts");
    EXPECT_EQ(ours["oneAccount"]["crossValidation.accountsWithOutcomes"].toInt(), 1);
}

// Among operated patients alone a needle test loses the true positives that spared them surgery; the reference
// standard, which takes a positive cytology as proof, comes nearer the truth of every patient tested.
TEST(CohortAccuracyCli, ReferenceStandardRecoversTheTrueAccuracyBetterThanTheNaiveCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Simulated s = simulatedCohort(6000, 2027, 5);
    writeFile(dir.filePath("simulated.orb"), databaseText(s.reports));
    const QJsonObject a = accuracyJson(dir.filePath("simulated.orb"));
    for (const AccuracyTest test : {AccuracyTest::Ct, AccuracyTest::Tbna, AccuracyTest::Ebus}) {
        const TwoByTwo &t = s.truth.at(test);
        const double truth = double(t.tp) / double(t.tp + t.fn);
        const QJsonObject figures = a[accuracyTestKey(test)].toObject();
        const double reference = figures["sensitivity"].toDouble();
        const double naive = figures["naive"].toObject()["sensitivity"].toDouble();
        const double specificity = double(t.tn) / double(t.tn + t.fp);
        std::printf("%-5s sensitivity true %.3f reference %.3f naive %.3f; specificity true %.3f reference %.3f "
                    "naive %.3f\n",
                    accuracyTestKey(test), truth, reference, naive, specificity, figures["specificity"].toDouble(),
                    figures["naive"].toObject()["specificity"].toDouble());
        EXPECT_LT(std::abs(reference - truth), std::abs(naive - truth)) << accuracyTestKey(test);
    }

    // What each set of accuracies does to the estimate of the verified reports: the naive counts put into the
    // settings, against the proposal from the reference standard.
    LocalSettings naive;
    for (const AccuracyTest test : AccuracyTests) {
        const QJsonObject figures = a[accuracyTestKey(test)].toObject()["naive"].toObject();
        const auto percent = [&](const char *key) {
            return std::clamp(int(std::lround(figures[key].toDouble() * 100)), 1, 99);
        };
        accuracyOf(naive.accuracies, test) = {percent("sensitivity"), percent("specificity")};
    }
    ASSERT_TRUE(writeLocalSettings(dir.filePath("naive.nfo"), naive).ok());
    const QJsonObject proposal = a["proposal"].toObject();
    const QJsonObject withNaive =
        accuracyJson(dir.filePath("simulated.orb"), {"--settings", dir.filePath("naive.nfo")})["proposal"]
            .toObject()["current"]
            .toObject();
    for (const auto &[name, m] :
         {std::pair{"settings", proposal["current"].toObject()}, std::pair{"proposed", proposal["proposed"].toObject()},
          std::pair{"naive", withNaive}})
        std::printf("%-9s calibration in the large %.3f slope %.3f C %.3f Brier %.4f unforeseen %.3f\n", name,
                    m["calibrationInTheLarge"].toDouble(), m["calibrationSlope"].toDouble(), m["cStatistic"].toDouble(),
                    m["brier"].toDouble(), m["unforeseenRate"].toDouble());
    const QJsonObject proposed = proposal["proposed"].toObject();
    EXPECT_LT(proposed["brier"].toDouble(), withNaive["brier"].toDouble());
    EXPECT_LT(std::abs(proposed["calibrationInTheLarge"].toDouble()),
              std::abs(withNaive["calibrationInTheLarge"].toDouble()));
    // Measured on four centres and applied to the fifth, the update still does better than the settings.
    const QJsonObject cv = a["crossValidation"].toObject();
    std::printf("held out: calibration in the large %.3f Brier %.4f, verdict %s\n",
                cv["heldOut"].toObject()["calibrationInTheLarge"].toDouble(),
                cv["heldOut"].toObject()["brier"].toDouble(), qPrintable(cv["verdict"].toString()));
    EXPECT_EQ(cv["verdict"].toString(), "helped");
    // The comparison on operated reports alone is that of a database holding only them.
    QList<QByteArray> operated;
    for (const QByteArray &text : s.reports) {
        const QString n = trimControl(readTag(QString::fromLatin1(text), QStringLiteral("c12_"))).toLower();
        if (QStringList{"0", "1", "2", "2a", "2b", "3"}.contains(n))
            operated << text;
    }
    ASSERT_LT(operated.size(), s.reports.size());
    writeFile(dir.filePath("operated.orb"), databaseText(operated));
    ASSERT_EQ(cli({"cohort", "--proposed-settings", dir.filePath("proposed.nfo"), dir.filePath("simulated.orb")}).code,
              0);
    EXPECT_EQ(proposal["operatedCurrent"].toObject(),
              accuracyJson(dir.filePath("operated.orb"))["proposal"].toObject()["current"].toObject());
    EXPECT_EQ(proposal["operatedProposed"].toObject(),
              accuracyJson(dir.filePath("operated.orb"), {"--settings", dir.filePath("proposed.nfo")})["proposal"]
                  .toObject()["current"]
                  .toObject());
    EXPECT_NE(proposal["operatedCurrent"].toObject(), proposal["current"].toObject());

    // The summary says on which reports these figures rest, and on what the verdict does.
    const QByteArray summary = cli({"cohort", "--accuracy", dir.filePath("simulated.orb")}).out;
    EXPECT_EQ(summary.count("not comparable with the cohort's figures"), 2) << summary.constData();
    EXPECT_TRUE(summary.contains("The update helped out of centre")) << summary.constData();
    EXPECT_TRUE(summary.contains("This verdict rests on the Brier score alone")) << summary.constData();
    EXPECT_TRUE(summary.contains(QByteArray::number(operated.size()) + " operated reports")) << summary.constData();
}

TEST(CohortAccuracyCli, ProposedSettingsKeepTheOtherLinesAndRefuseWithoutEnough)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("one.orb");
    writeFile(database, databaseText(oneAccountReports()));
    QByteArray base = readFile(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo"));
    ASSERT_FALSE(base.isEmpty());
    // A sealed password stays as it was: the key that opens it is not this program's to touch.
    QList<QByteArray> baseLines = base.split('\n');
    baseLines[17] = "orbika-secretbox-v1:c2VhbGVkIGJ5IGFub3RoZXIga2V5\r";
    base = baseLines.join('\n');
    writeFile(dir.filePath("base.nfo"), base);

    const QString proposed = dir.filePath("proposed.nfo");
    CliRun run = cli({"cohort", "--proposed-settings", proposed, "--settings", dir.filePath("base.nfo"), database});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    const QList<QByteArray> lines = readFile(proposed).split('\n');
    ASSERT_GE(lines.size(), 18);
    // CT (lines 4 and 5) right in half the involved and every other report, EBUS (lines 8 and 9) in all: 100 %
    // is brought to 99.
    EXPECT_EQ(lines[3], "50\r");
    EXPECT_EQ(lines[4], "99\r");
    EXPECT_EQ(lines[7], "99\r");
    EXPECT_EQ(lines[8], "99\r");
    for (int i : {0, 1, 2, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17})
        EXPECT_EQ(lines[i].trimmed(), baseLines[i].trimmed()) << i;
    EXPECT_EQ(QFile(proposed).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    LocalSettings read;
    ASSERT_TRUE(readLocalSettings(proposed, read).ok());
    EXPECT_EQ(read.accuracies.ebus, (TestAccuracy{99, 99}));
    EXPECT_EQ(read.accuracies.tbna, (TestAccuracy{78, 99})); // too few reports: the base's value

    // Without --settings, the defaults around the proposal.
    const QString fromDefaults = dir.filePath("defaults.nfo");
    ASSERT_EQ(cli({"cohort", "--json", "--proposed-settings", fromDefaults, database}).code, 0);
    LocalSettings defaults;
    ASSERT_TRUE(readLocalSettings(fromDefaults, defaults).ok());
    TestAccuracies expected;
    expected.ct = {50, 99};
    expected.ebus = {99, 99};
    EXPECT_EQ(defaults.accuracies, expected);
    EXPECT_FALSE(defaults.proxy.enabled);

    // No test with 10 involved and 10 not involved: nothing is written, and the exit says so.
    const QString hand = dir.filePath("hand.orb");
    writeFile(hand, databaseText(handMadeReports()));
    const QString refused = dir.filePath("refused.nfo");
    run = cli({"cohort", "--proposed-settings", refused, hand});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("no test has 10 involved and 10 not involved")) << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(refused));
    // Never over an input.
    run = cli({"cohort", "--proposed-settings", database, database});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(readFile(database), databaseText(oneAccountReports()));
}

TEST(CohortAccuracyCli, ProposedSettingsKeepEachOtherLineByteForByte)
{
    // A base of mixed line endings, blanks around the numbers and no break after the last line: only the accuracy
    // lines whose value changes are rewritten, each with the ending it had.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("one.orb");
    writeFile(database, databaseText(oneAccountReports()));
    const QByteArray base = "------------------------------\r\n Settaggi locali per Orbika   \n"
                            "------------------------------\n"
                            " 60\r\n80\r" // CT: 50 and 99 proposed
                            " 78\n99 \n" // TBNA: too few reports, kept as it reads
                            "91\n 99\r\n" // EBUS: 99 and 99, the specificity already so
                            "75\n93\n94\n78\n-1\nproxy.local\n3128\nnurse\n"
                            "orbika-secretbox-v1:c2VhbGVkIGJ5IGFub3RoZXIga2V5";
    writeFile(dir.filePath("base.nfo"), base);
    const QString proposed = dir.filePath("proposed.nfo");
    const CliRun run =
        cli({"cohort", "--proposed-settings", proposed, "--settings", dir.filePath("base.nfo"), database});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    QByteArray expected = base;
    expected.replace(" 60\r\n80\r", "50\r\n99\r").replace("91\n 99", "99\n 99");
    EXPECT_EQ(readFile(proposed), expected);
}

TEST(CohortAccuracyCli, ProposedSettingsAreWrittenOnlyWithTheChart)
{
    // All or nothing: a chart that cannot be written leaves no settings file either; a settings file that cannot be
    // written after the chart says that the chart was.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath("one.orb");
    writeFile(database, databaseText(oneAccountReports()));
    QString chartProblem;
    CliPainting painting;
    painting.writeCohortChart = [&](const QString &, const CohortAnalysis &, Language) { return chartProblem; };
    const auto run = [&](const QString &proposed, const QString &chart) {
        QBuffer in, out, err;
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        const int code =
            runCli({"cohort", "--proposed-settings", proposed, "--chart", chart, database}, in, out, err, painting);
        return CliRun{code, out.data(), QString::fromUtf8(err.data())};
    };

    chartProblem = "c.png cannot be written (no such folder)";
    const QString proposed = dir.filePath("proposed.nfo");
    CliRun result = run(proposed, dir.filePath("c.png"));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains(chartProblem)) << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(proposed));

    chartProblem.clear();
    writeFile(dir.filePath("none"), "a file where a folder should be");
    result = run(dir.filePath("none/proposed.nfo"), dir.filePath("c.png"));
    EXPECT_EQ(result.code, 1);
    EXPECT_TRUE(result.err.contains("the chart " + dir.filePath("c.png") + " was written")) << result.err.toStdString();

    result = run(proposed, dir.filePath("c.png"));
    EXPECT_EQ(result.code, 0) << result.err.toStdString();
    EXPECT_TRUE(QFile::exists(proposed));
}

// Runs with a home of its own, as the executable named `program`.
class ProgramRun
{
public:
    explicit ProgramRun(const QString &home)
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_name(QCoreApplication::applicationName())
    {
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(home).filePath(".config")));
    }
    ~ProgramRun()
    {
        qputenv("HOME", m_home);
        if (m_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
        QCoreApplication::setApplicationName(m_name);
    }
    static void as(const char *program) { QCoreApplication::setApplicationName(QString::fromLatin1(program)); }

private:
    QByteArray m_home, m_config;
    QString m_name;
};

TEST(CohortAccuracyCli, ProposedSettingsSealThePasswordWithTheProgramsOwnKey)
{
    // The settings the command line writes are read by the program's window, and those the window saves are read by
    // the command line's transfers: both seal and open with one key, whichever executable runs.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ProgramRun run(dir.filePath("home"));
    const QString database = dir.filePath("one.orb");
    writeFile(database, databaseText(oneAccountReports()));
    writeFile(dir.filePath("base.nfo"), readFile(QStringLiteral(ORBIKA_TEST_DATA "/CustomSettings.nfo")));

    ProgramRun::as("orbika-cli");
    const QString proposed = dir.filePath("proposed.nfo");
    const CliRun cliRun =
        cli({"cohort", "--proposed-settings", proposed, "--settings", dir.filePath("base.nfo"), database});
    ASSERT_EQ(cliRun.code, 0) << cliRun.err.toStdString();
    EXPECT_FALSE(readFile(proposed).contains("plainsecret"));
    const QString programKeys = dir.filePath("home/.config/orbika");
    EXPECT_TRUE(QFile::exists(QDir(programKeys).filePath("proxy.key")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("home/.config/orbika-cli")));

    ProgramRun::as("orbika");
    EXPECT_EQ(ProxyPasswordProtection::defaultKeyFolder(), programKeys);
    LocalSettings read;
    const ProxyPasswordProtection window(ProxyPasswordProtection::defaultKeyFolder());
    ASSERT_TRUE(readLocalSettings(proposed, read, &window).ok());
    EXPECT_TRUE(read.proxy.password == "plainsecret");
    read.proxy.password = "another";
    ASSERT_TRUE(writeLocalSettings(dir.filePath("saved.nfo"), read, &window).ok());

    ProgramRun::as("orbika-cli");
    LocalSettings again;
    const ProxyPasswordProtection cliKeys(ProxyPasswordProtection::defaultKeyFolder());
    ASSERT_TRUE(readLocalSettings(dir.filePath("saved.nfo"), again, &cliKeys).ok());
    EXPECT_TRUE(again.proxy.password == "another");
}

TEST(CohortAccuracyCli, FiltersTakeTheSameReportsAsForTheCohort)
{
    // The accounts filter of the cohort also chooses the reports whose accuracy is measured: filtered, the figures
    // are those of a database holding that account's reports alone.
    QTemporaryDir dir;
    const QList<QByteArray> reports = simulatedCohort(900, 3, 3).reports;
    QList<QByteArray> centreB;
    for (const QByteArray &text : reports) {
        if (text.contains("<user>centro_b<"))
            centreB << text;
    }
    ASSERT_FALSE(centreB.isEmpty());
    const QString all = dir.filePath("all.orb"), alone = dir.filePath("alone.orb");
    writeFile(all, databaseText(reports));
    writeFile(alone, databaseText(centreB));
    const QJsonObject filtered = accuracyJson(all, {"--account", "CENTRO_B"});
    EXPECT_EQ(filtered, accuracyJson(alone));
    EXPECT_NE(filtered, accuracyJson(all));
}

TEST(CohortAccuracyStatistics, ClopperPearsonMatchesTheBetaQuantilesAtTheEdges)
{
    // binom.test(x, n)$conf.int, printed by R with 17 digits.
    const struct
    {
        std::int64_t x, n;
        double low, high;
    } cases[] = {
        {0, 1, 0, 0.97499999999999998},
        {1, 1, 0.025000000000000022, 1},
        {0, 10, 0, 0.30849710781876083},
        {7, 10, 0.34754714994000269, 0.93326048882226553},
        {1, 200000, 1.2658903190905728e-07, 2.7857898562196951e-05},
    };
    for (const auto &c : cases) {
        const stats::Interval i = stats::clopperPearsonInterval(c.x, c.n);
        EXPECT_NEAR(i.low, c.low, 1e-12) << c.x << "/" << c.n;
        EXPECT_NEAR(i.high, c.high, 1e-12) << c.x << "/" << c.n;
    }
}
