#include "UiTexts.h"

#include <QTranslator>

#include <iterator>

namespace orbika {

namespace {

// The catalogues of every language, loaded together at the first text asked for: a few tens of kilobytes each, which
// the translators read in place from the resources. Never destroyed, so a text asked for as the program ends answers.
class Catalogues
{
public:
    Catalogues()
    {
        for (Language language : allLanguages) {
            QTranslator &translator = m_translators[static_cast<std::size_t>(language)];
            [[maybe_unused]] const bool loaded =
                translator.load(QStringLiteral(":/i18n/orbika_%1.qm").arg(languageCode(language)));
            Q_ASSERT_X(loaded, "textCatalog", "the catalogues are not in the resources");
        }
    }
    const QTranslator &of(Language language) const { return m_translators[static_cast<std::size_t>(language)]; }

private:
    QTranslator m_translators[std::size(allLanguages)];
};

const Catalogues &catalogues()
{
    static const Catalogues *loaded = new Catalogues;
    return *loaded;
}

} // namespace

QLatin1StringView languageCode(Language language)
{
    switch (language) {
    case Language::Italian: return QLatin1StringView("it");
    case Language::English: return QLatin1StringView("en");
    }
    Q_UNREACHABLE();
    return {};
}

const QTranslator &textCatalog(Language language)
{
    return catalogues().of(language);
}

QString UiTexts::text(const char *key) const
{
    if (!key || !m_language)
        return {};
    return text(*m_language, key);
}

QString UiTexts::text(Language language, const char *key)
{
    if (!key)
        return {};
    QString text = textCatalog(language).translate(nullptr, key);
    Q_ASSERT_X(!text.isNull(), "UiTexts::text", key);
    return text;
}

bool UiTexts::hasKey(const char *key)
{
    return key && !textCatalog(Language::English).translate(nullptr, key).isNull();
}

} // namespace orbika
