#include "DatabaseTextReference.h"
#include "app/cli/Cli.h"
#include "calc/Estimate.h"
#include "calc/ResultDisplay.h"
#include "reports/Cohort.h"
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

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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

} // namespace

// REML, Hartung-Knapp and the prediction interval on plain numbers, against metafor run to a tight threshold:
// heterogeneous and homogeneous sets (tau^2 at its bound 0), two and three estimates, variances far apart.
TEST(MetaAnalysis, AgreesWithMetafor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::map<QString, std::pair<std::vector<double>, std::vector<double>>> sets{
        {"heterogeneous", {{0.2, 1.1, -0.4, 0.8, 0.3, 1.6, 0.05, 0.9}, {0.04, 0.09, 0.02, 0.12, 0.05, 0.3, 0.01, 0.07}}},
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

