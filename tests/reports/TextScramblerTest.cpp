#include "reports/TextScrambler.h"

#include "reports/ReportText.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace orbika;

namespace {

const QString Alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz");
const QString Key16 = QStringLiteral("k3x9q1m7v0b5t2wz");
const QString Key17 = QStringLiteral("z0y1x2w3v4u5t6s7r");
const QString Key20 = QStringLiteral("9a8b7c6d5e4f3g2h1i0j");
const QString Key36 = QStringLiteral("qwertyuiopasdfghjklzxcvbnm1234567890"); // the whole alphabet: no filler at all
const QString Report = QStringLiteral("<id_>caso 17<c01_>2<c02_>3<c03_>1<c04_>2<c05_>1<c06_>1<c07_>2<c08_>1<c09_>1"
                                      "<c10_>3<c11_>2a<c12_>0<c13_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018"
                                      "<end!>");

// Every code 0-255, then again backwards, so each code is met at two different steps of the rotation.
QString allCodes()
{
    QString text;
    for (int c = 0; c < 256; ++c)
        text += QChar(c);
    for (int c = 255; c >= 0; --c)
        text += QChar(c);
    return text;
}

QString pool(const QString &key)
{
    QString result;
    for (QChar c : Alphabet) {
        if (!key.contains(c))
            result += c;
    }
    return result;
}

QString symbolsOf(const QString &scrambled, const QString &key)
{
    QString symbols;
    for (QChar c : scrambled) {
        if (key.contains(c))
            symbols += c;
    }
    return symbols;
}

// The working key as a reader of the rules pictures it: a string rotated right after every symbol.
QString referenceSymbols(const QString &text, const QString &key)
{
    QString working = key;
    QString symbols;
    for (QChar ch : text) {
        for (const int half : {ch.unicode() % 16, ch.unicode() / 16}) {
            symbols += working.at(half);
            working = working.right(1) + working.chopped(1);
        }
    }
    return symbols;
}

struct FillerRuns
{
    qsizetype leading = 0;
    std::vector<QString> after; // the run after each symbol
};

FillerRuns fillerRunsOf(const QString &scrambled, const QString &key)
{
    FillerRuns runs;
    QString current;
    bool seenSymbol = false;
    for (QChar c : scrambled) {
        if (!key.contains(c)) {
            current += c;
            continue;
        }
        if (seenSymbol)
            runs.after.push_back(current);
        else
            runs.leading = current.size();
        seenSymbol = true;
        current.clear();
    }
    if (seenSymbol)
        runs.after.push_back(current);
    else
        runs.leading = current.size();
    return runs;
}

// The scramble of a text of 8-bit characters, read back as characters.
QString scrambleText(const QString &text, const QString &key, int minFiller = 0, int maxFiller = 0)
{
    return QString::fromLatin1(scramble(text.toLatin1(), key.toLatin1(), minFiller, maxFiller).value_or(QByteArray()));
}

} // namespace

TEST(TextScrambler, RoundTripsEveryCodeWithEveryKeyAndBounds)
{
    const QString text = allCodes();
    const QByteArray bytes = text.toLatin1();
    const std::pair<int, int> bounds[] = {{0, 0}, {2, 2}, {0, 3}, {1, 6}, {0, 100}};
    for (const QString &key : {Key16, Key17, Key20, Key36}) {
        for (const auto &[minFiller, maxFiller] : bounds) {
            SCOPED_TRACE(key.toStdString() + " " + std::to_string(minFiller) + "/" + std::to_string(maxFiller));
            const QString scrambled = scrambleText(text, key, minFiller, maxFiller);
            ASSERT_FALSE(scrambled.isEmpty());
            EXPECT_TRUE(std::all_of(scrambled.begin(), scrambled.end(), [](QChar c) { return Alphabet.contains(c); }));
            EXPECT_EQ(symbolsOf(scrambled, key), referenceSymbols(text, key));
            EXPECT_EQ(reportCodeText(scrambled, key.toLatin1()), text);
            EXPECT_EQ(unscramble(scrambled.toLatin1(), key.toLatin1()), bytes);

            const QByteArray scrambledBytes = *scramble(bytes, key.toLatin1(), minFiller, maxFiller);
            EXPECT_EQ(symbolsOf(QString::fromLatin1(scrambledBytes), key), referenceSymbols(text, key));
            EXPECT_EQ(unscramble(scrambledBytes, key.toLatin1()), bytes);
            EXPECT_EQ(reportCodeText(QString::fromLatin1(scrambledBytes), key.toLatin1()), text);
        }
    }
}

TEST(TextScrambler, SymbolsFollowTheKeyRotatedAfterEverySymbol)
{
    const auto positions = [](const QString &text, const QString &key) {
        std::vector<qsizetype> result;
        for (QChar c : symbolsOf(scrambleText(text, key), key))
            result.push_back(key.indexOf(c));
        return result;
    };
    EXPECT_EQ(positions(QStringLiteral("a"), Key16), (std::vector<qsizetype>{1, 5}));
    EXPECT_EQ(positions(QStringLiteral("ab"), Key16), (std::vector<qsizetype>{1, 5, 0, 3}));

    // For index i and code c: key[(c mod 16 - 2i) mod L] and key[(c div 16 - 2i - 1) mod L]. A longer key rotates
    // over its whole length, so from the ninth character on it no longer agrees with a 16-character rotation.
    const QString text = allCodes();
    for (const QString &key : {Key16, Key17, Key20, Key36}) {
        const int length = int(key.size());
        const auto at = [&](int p) { return key.at(((p % length) + length) % length); };
        QString expected;
        for (int i = 0; i < text.size(); ++i) {
            const int c = text.at(i).unicode();
            expected += at(c % 16 - 2 * i);
            expected += at(c / 16 - 2 * i - 1);
        }
        EXPECT_EQ(symbolsOf(scrambleText(text, key), key), expected) << key.toStdString();
        EXPECT_EQ(symbolsOf(reportCode(text, key.toLatin1()).value_or(QString()), key), expected) << key.toStdString();
    }
}

TEST(TextScrambler, EmptyTextIsTheLeadingFillerAlone)
{
    const QString scrambled = reportCode(QString(), Key16.toLatin1()).value_or(QString());
    ASSERT_EQ(scrambled.size(), 1);
    EXPECT_TRUE(pool(Key16).contains(scrambled.at(0)));
    EXPECT_EQ(reportCodeText(scrambled, Key16.toLatin1()), QString());
    EXPECT_EQ(scramble(QByteArray(), Key16.toLatin1())->size(), 1);

    // No key character at all is an empty text, not a failure.
    for (const QString &input : {QString(), QStringLiteral("\r\n"), pool(Key16), QStringLiteral("KXQ")}) {
        EXPECT_EQ(reportCodeText(input, Key16.toLatin1()), QString()) << input.toStdString();
        EXPECT_EQ(unscramble(input.toLatin1(), Key16.toLatin1()), QByteArray()) << input.toStdString();
    }
}

TEST(TextScrambler, DecodingSkipsEverythingOutsideTheKey)
{
    const QString scrambled = reportCode(Report, Key16.toLatin1()).value_or(QString());
    const QString inserts[] = {QStringLiteral("\r\n"),        QStringLiteral(" "), QStringLiteral("\t"),
                               QStringLiteral("KXQ"),         pool(Key16),         QStringLiteral("<>!"),
                               QStringLiteral("\u00e9\u00ff")};
    for (const QString &insert : inserts) {
        QString spread = scrambled;
        for (qsizetype at = spread.size(); at >= 0; at -= 7)
            spread.insert(at, insert);
        spread.prepend(insert);
        EXPECT_EQ(reportCodeText(spread, Key16.toLatin1()), Report) << insert.toStdString();
        EXPECT_EQ(unscramble(spread.toLatin1(), Key16.toLatin1()), Report.toLatin1()) << insert.toStdString();
    }
    // Characters no byte can hold are skipped as well.
    EXPECT_EQ(reportCodeText(QStringLiteral("\u20ac") + scrambled + QStringLiteral("\u4e2d"), Key16.toLatin1()),
              Report);
}

TEST(TextScrambler, DamagedCodes)
{
    const QString scrambled = reportCode(Report, Key16.toLatin1()).value_or(QString()); // a filler, then the symbols
    const QByteArray key = Key16.toLatin1();

    for (const qsizetype symbol : {qsizetype(0), Report.size(), 2 * Report.size() - 1}) {
        const QString oneLess = QString(scrambled).remove(1 + symbol, 1);
        EXPECT_EQ(reportCodeText(oneLess, Key16.toLatin1()), std::nullopt) << symbol;
        EXPECT_EQ(unscramble(oneLess.toLatin1(), key), std::nullopt) << symbol;
    }

    // Two neighbouring symbols gone: what follows is read with the key rotated two steps too few.
    const qsizetype cut = 40;
    const QString twoLess = QString(scrambled).remove(1 + 2 * cut, 2);
    const QString decoded = reportCodeText(twoLess, Key16.toLatin1()).value_or(QString());
    ASSERT_EQ(decoded.size(), Report.size() - 1);
    EXPECT_EQ(decoded.left(cut), Report.left(cut));
    for (qsizetype i = cut; i < decoded.size(); ++i)
        EXPECT_NE(decoded.at(i), Report.at(i + 1)) << i;

    // Upper case turns the letter symbols into foreign characters.
    const QString upper = scrambled.toUpper();
    EXPECT_NE(reportCodeText(upper, Key16.toLatin1()), Report);
    EXPECT_NE(unscramble(upper.toLatin1(), key), std::optional<QByteArray>(Report.toLatin1()));
}

TEST(TextScrambler, InvalidKeysAreRefusedBothWays)
{
    const QString invalid[] = {
        QStringLiteral("k3x9q1m7v0b5t2w"), // 15 characters
        QStringLiteral("k3x9q1m7v0b5t2wk"), // k twice
        QStringLiteral("k3x9q1m7v0b5t2wZ"), // upper case
        QStringLiteral("k3x9q1m7v0b5t2w-"), // outside the alphabet
        QStringLiteral("k3x9q1m7v0b5t2w\u00e9"), // outside ASCII
        QString(), //
        QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz0"), // 37: one must repeat
    };
    const QString scrambled = reportCode(Report, Key16.toLatin1()).value_or(QString());
    for (const QString &key : invalid) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(isValidScramblerKey(key.toUtf8()));
        EXPECT_FALSE(isValidScramblerKey(key.toLatin1()));
        EXPECT_EQ(reportCode(Report, key.toLatin1()), std::nullopt);
        EXPECT_EQ(reportCodeText(scrambled, key.toLatin1()), std::nullopt);
        EXPECT_EQ(scramble(Report.toLatin1(), key.toUtf8()), std::nullopt);
        EXPECT_EQ(unscramble(scrambled.toLatin1(), key.toUtf8()), std::nullopt);
    }
    for (const QString &key : {Key16, Key17, Key20, Key36})
        EXPECT_TRUE(isValidScramblerKey(key.toLatin1())) << key.toStdString();
}

TEST(TextScrambler, CharactersAboveByteRangeAreRefused)
{
    EXPECT_EQ(reportCode(QStringLiteral("caso \u20ac 5"), Key16.toLatin1()), std::nullopt);
    EXPECT_EQ(reportCode(QStringLiteral("caso \u00ff 5"), Key16.toLatin1()).value_or(QString()).size(), 2 * 8 + 1);
}

TEST(TextScrambler, FillerBoundsAreNormalisedBeforeUse)
{
    const struct
    {
        int minFiller, maxFiller;
        qsizetype leadingLow, leadingHigh, runLow, runHigh;
    } cases[] = {
        {0, 0, 1, 1, 0, 0}, //
        {2, 2, 3, 3, 2, 2}, //
        {3, 5, 4, 5, 3, 4}, //
        {5, 3, 4, 5, 3, 4}, // swapped
        {-2, 0, 1, 1, 0, 0}, // minimum raised to 0
        {3, -2, 1, 3, 0, 2}, // swapped first, then raised: 0 and 3
        {0, 150, 1, 20, 0, 20}, // 0 and 100, runs cut to the 20 characters of the pool
        {30, 40, 20, 20, 20, 20}, // every run cut to the pool
    };
    const QString fillerPool = pool(Key16);
    // Long enough that every length a row allows turns up: the rarest, a run of 0 out of 0-99, was missed by one
    // run of the test in 20 with the report twice; with it eight times, by about one in 10^9.
    const QString text = Report.repeated(8);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.minFiller) + "/" + std::to_string(c.maxFiller));
        const QString scrambled = scrambleText(text, Key16, c.minFiller, c.maxFiller);
        const FillerRuns runs = fillerRunsOf(scrambled, Key16);
        ASSERT_EQ(runs.after.size(), std::size_t(2 * text.size()));
        EXPECT_GE(runs.leading, c.leadingLow);
        EXPECT_LE(runs.leading, c.leadingHigh);
        qsizetype shortest = 1000;
        qsizetype longest = -1;
        for (const QString &run : runs.after) {
            shortest = std::min(shortest, run.size());
            longest = std::max(longest, run.size());
            const QSet<QChar> distinct(run.begin(), run.end());
            ASSERT_EQ(distinct.size(), run.size()) << run.toStdString();
            ASSERT_TRUE(std::all_of(run.begin(), run.end(), [&](QChar ch) { return fillerPool.contains(ch); }));
        }
        EXPECT_EQ(shortest, c.runLow);
        EXPECT_EQ(longest, c.runHigh);
        EXPECT_EQ(reportCodeText(scrambled, Key16.toLatin1()), text);
    }

    // 0 and 150 must draw from 0 to 99 (a fifth of the runs below 20), not from 0 to 149 (two fifteenths).
    const FillerRuns wide = fillerRunsOf(scrambleText(Report.repeated(12), Key16, 0, 150), Key16);
    const auto shortRuns =
        std::count_if(wide.after.begin(), wide.after.end(), [](const QString &r) { return r.size() < 20; });
    const double share = double(shortRuns) / double(wide.after.size());
    EXPECT_NEAR(share, 0.2, 0.05) << shortRuns << " of " << wide.after.size();
}

TEST(TextScrambler, ScramblesDifferOnlyInTheirFiller)
{
    const QString first = scrambleText(Report, Key16, 1, 5);
    const QString second = scrambleText(Report, Key16, 1, 5);
    EXPECT_NE(first, second);
    EXPECT_EQ(symbolsOf(first, Key16), symbolsOf(second, Key16));
    EXPECT_EQ(reportCodeText(first, Key16.toLatin1()), Report);
    EXPECT_EQ(reportCodeText(second, Key16.toLatin1()), Report);

    // With the bounds of report codes only the leading character is random, and it does vary.
    QSet<QChar> leading;
    for (int i = 0; i < 200; ++i) {
        const QString code = reportCode(Report, Key16.toLatin1()).value_or(QString());
        EXPECT_EQ(code.mid(1), symbolsOf(first, Key16));
        leading.insert(code.at(0));
    }
    EXPECT_EQ(leading.size(), pool(Key16).size());
}

TEST(TextScrambler, FillerRunDrawsDistinctCharactersOfThePool)
{
    const QByteArray fillerPool = pool(Key16).toLatin1();
    EXPECT_EQ(fillerRun(fillerPool, 0), QByteArray());
    EXPECT_EQ(fillerRun(fillerPool, -3), QByteArray());
    EXPECT_EQ(fillerRun(QByteArray(), 4), QByteArray());

    const struct
    {
        int count;
        qsizetype size;
    } cases[] = {{1, 1}, {5, 5}, {20, 20}, {25, 20}};
    for (const auto &c : cases) {
        const QByteArray run = fillerRun(fillerPool, c.count);
        ASSERT_EQ(run.size(), c.size) << c.count;
        const QSet<char> distinct(run.begin(), run.end());
        EXPECT_EQ(distinct.size(), run.size()) << run.toStdString();
        EXPECT_TRUE(std::all_of(run.begin(), run.end(), [&](char ch) { return fillerPool.contains(ch); }));
    }

    QSet<char> drawn;
    for (int i = 0; i < 2000; ++i)
        drawn.insert(fillerRun(fillerPool, 1).at(0));
    EXPECT_EQ(drawn.size(), fillerPool.size());
}

TEST(TextScrambler, BytesAndTextFormsAgreeOnAnyInput)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, int(Alphabet.size()) + 1);
    std::uniform_int_distribution<int> length(0, 60);
    for (int round = 0; round < 500; ++round) {
        QString input;
        for (int n = length(random); n > 0; --n) {
            const int i = pick(random);
            input += i < Alphabet.size() ? Alphabet.at(i) : i == Alphabet.size() ? QChar(u'\r') : QChar(u'\n');
        }
        const std::optional<QString> text = reportCodeText(input, Key16.toLatin1());
        const std::optional<QByteArray> bytes = unscramble(input.toLatin1(), Key16.toLatin1());
        EXPECT_EQ(text, bytes ? std::optional<QString>(QString::fromLatin1(*bytes)) : std::nullopt)
            << input.toStdString();
    }
}
