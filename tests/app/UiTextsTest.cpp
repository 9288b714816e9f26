#include "base/UiTexts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace orbika;

namespace {

TEST(UiTexts, EmptyUntilALanguageIsApplied)
{
    UiTexts texts;
    EXPECT_EQ(texts.text("txt_threshold_satisfied"), "");
    texts.apply(Language::English);
    EXPECT_EQ(texts.text("txt_threshold_satisfied"), "Surgery threshold satisfied");
    texts.apply(Language::Italian);
    EXPECT_EQ(texts.text("txt_threshold_satisfied"), "Soglia chirurgica superata");
    EXPECT_EQ(texts.text(nullptr), "");
}

TEST(UiTexts, ExitQuestionsBreakLinesOnlyInItalian)
{
    EXPECT_EQ(UiTexts::text(Language::English, "txt_unsaved_exit").count("\n"), 0);
    EXPECT_EQ(UiTexts::text(Language::Italian, "txt_unsaved_exit").count("\n\r"), 2);
    EXPECT_EQ(UiTexts::text(Language::English, "txt_remember_exit").count("\n"), 0);
    EXPECT_EQ(UiTexts::text(Language::Italian, "txt_remember_exit").count("\n\r"), 1);
}

// ------------------------------------------------------------------------------------------ the Linguist files

struct Message
{
    QString source;
    QString translation;
    QString translationType; // "unfinished", "vanished", ... or empty when done
};

// The text of an element up to its end, with the control characters that Qt Linguist writes as
// <byte value="xd"/> put back.
QString elementText(QXmlStreamReader &xml)
{
    QString text;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            text += xml.text();
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == u"byte") {
                const QStringView value = xml.attributes().value(QStringLiteral("value"));
                bool ok = false;
                const uint code = value.startsWith(u'x') ? value.mid(1).toUInt(&ok, 16) : value.toUInt(&ok);
                EXPECT_TRUE(ok) << value.toString().toStdString();
                text += QChar(static_cast<char16_t>(code));
            }
        } else if (token == QXmlStreamReader::EndElement && depth-- == 0) {
            break;
        }
    }
    return text;
}

// The messages of a Linguist file by id; a repeated id fails.
std::map<QString, Message> readLinguistFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::map<QString, Message> messages;
    QString id;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"message") {
            id = xml.attributes().value(QStringLiteral("id")).toString();
            message = {};
        } else if (xml.isStartElement() && xml.name() == u"source") {
            message.source = elementText(xml);
        } else if (xml.isStartElement() && xml.name() == u"translation") {
            message.translationType = xml.attributes().value(QStringLiteral("type")).toString();
            message.translation = elementText(xml);
        } else if (xml.isEndElement() && xml.name() == u"message") {
            EXPECT_FALSE(id.isEmpty()) << path.toStdString() << ": a message without an id";
            EXPECT_TRUE(messages.emplace(id, message).second) << path.toStdString() << ": " << id.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QStringList placeholders(const QString &text)
{
    static const QRegularExpression argument(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch &match : argument.globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

std::optional<Language> languageOf(const QString &code)
{
    for (Language language : allLanguages()) {
        if (languageCode(language) == code)
            return language;
    }
    return std::nullopt;
}

// Every Linguist file holds the texts of the English one, each translated and done, with the arguments of the
// English text; and the program's catalogue of that language gives back each translation character for character
// (the "\n\r" pairs, the XML escapes), so nothing is lost between the file and the window.
TEST(UiTexts, CataloguesGiveBackEveryTextOfTheLinguistFiles)
{
    const QDir folder(QStringLiteral(ORBIKA_SOURCE_DIR "/translations"));
    const std::map<QString, Message> english = readLinguistFile(folder.filePath(QStringLiteral("orbika_en.ts")));
    ASSERT_FALSE(english.empty());
    const QStringList files = folder.entryList({QStringLiteral("orbika_*.ts")}, QDir::Files);
    ASSERT_TRUE(files.contains(QStringLiteral("orbika_it.ts")));
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const std::map<QString, Message> messages = readLinguistFile(folder.filePath(name));
        const std::optional<Language> language = languageOf(name.mid(7, name.size() - 10));
        for (const auto &[id, englishMessage] : english)
            EXPECT_TRUE(messages.contains(id)) << "missing " << id.toStdString();
        for (const auto &[id, message] : messages) {
            SCOPED_TRACE(id.toStdString());
            EXPECT_TRUE(english.contains(id)) << "not in orbika_en.ts";
            EXPECT_EQ(message.translationType, "");
            EXPECT_FALSE(message.translation.isEmpty());
            EXPECT_EQ(placeholders(message.translation), placeholders(message.source));
            if (english.contains(id)) {
                EXPECT_EQ(message.source, english.at(id).source);
            }
            if (language) {
                const QString shown = textCatalog(*language).translate(nullptr, id.toUtf8().constData());
                EXPECT_EQ(shown.toUtf8(), message.translation.toUtf8());
            }
        }
    }
}

// A key the program asks for that no catalogue holds shows as an empty message.
TEST(UiTexts, EveryKeyInTheProgramIsInBothLanguages)
{
    static const QRegularExpression key(QStringLiteral("\"(txt_[A-Za-z0-9_]+)\""));
    QStringList keys;
    QDirIterator sources(QStringLiteral(ORBIKA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                         QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        for (const QRegularExpressionMatch &match : key.globalMatch(QString::fromUtf8(file.readAll())))
            keys << match.captured(1);
    }
    keys.removeDuplicates();
    ASSERT_TRUE(keys.contains(QStringLiteral("txt_threshold_satisfied")));
    for (const QString &found : keys) {
        const QByteArray name = found.toLatin1();
        EXPECT_TRUE(UiTexts::hasKey(name.constData())) << name.constData();
        EXPECT_FALSE(UiTexts::text(Language::Italian, name.constData()).isEmpty()) << name.constData();
        EXPECT_FALSE(UiTexts::text(Language::English, name.constData()).isEmpty()) << name.constData();
    }
}

// The keys are marked for Qt's tools (QT_TRID_NOOP), so lupdate over the sources finds every text the program asks
// for: each in the catalogues, and every message of the catalogues but the captions (their ids are made from the
// controls' names).
TEST(UiTexts, LupdateFindsEveryKeyTheCataloguesHold)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString extracted = folder.filePath(QStringLiteral("extracted.ts"));
    QProcess lupdate;
    lupdate.start(
        QStringLiteral(ORBIKA_LUPDATE),
        {QStringLiteral("-silent"), QStringLiteral(ORBIKA_SOURCE_DIR "/src"), QStringLiteral("-ts"), extracted});
    ASSERT_TRUE(lupdate.waitForFinished(120000)) << lupdate.errorString().toStdString();
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    QStringList found;
    for (const auto &[id, message] : readLinguistFile(extracted))
        found << id;
    QStringList held;
    for (const auto &[id, message] : readLinguistFile(QStringLiteral(ORBIKA_SOURCE_DIR "/translations/orbika_en.ts"))) {
        if (!id.startsWith(QLatin1String("cap.")))
            held << id;
    }
    ASSERT_TRUE(found.contains(QStringLiteral("txt_threshold_satisfied")));
    for (const QString &id : held)
        EXPECT_TRUE(found.contains(id)) << id.toStdString() << ": in the catalogues, unmarked in the sources";
    for (const QString &id : found)
        EXPECT_TRUE(held.contains(id)) << id.toStdString() << ": marked in the sources, in no catalogue";
}

} // namespace
