#include "UiTexts.h"

#include <QTranslator>

#include <deque>

namespace orbika {

namespace {

// The catalogues of every language, loaded together at the first text asked for: a few tens of kilobytes each, which
// the translators read in place from the resources. Never destroyed, so a text asked for as the program ends answers.
class Catalogues
{
public:
    Catalogues() { loadUpTo(allLanguages().size()); }
    const QTranslator &of(Language language)
    {
        loadUpTo(language.row() + 1);
        return m_translators[language.row()];
    }

private:
    // A row added after the first text has its catalogue loaded at its own first.
    void loadUpTo(std::size_t rows)
    {
        while (m_translators.size() < rows) {
            const Language language(m_translators.size());
            QTranslator &translator = m_translators.emplace_back();
            [[maybe_unused]] const bool loaded =
                translator.load(QStringLiteral(":/i18n/orbika_%1.qm").arg(languageCode(language)));
            Q_ASSERT_X(loaded, "textCatalog", "the catalogues are not in the resources");
        }
    }

    std::deque<QTranslator> m_translators;
};

Catalogues &catalogues()
{
    static auto *loaded = new Catalogues;
    return *loaded;
}

} // namespace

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
