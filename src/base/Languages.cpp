#include "Languages.h"

#include <deque>

namespace orbika {

namespace {

// Never destroyed, and a deque, so that a row's reference stays good when a row is added.
std::deque<LanguageRow> &table()
{
    static auto *rows = new std::deque<LanguageRow>{
        {QLatin1StringView("it"), "Italiano", QLatin1StringView("qtbase_it"), QLatin1StringView("it")},
        {QLatin1StringView("en"), "English", QLatin1StringView(), QLatin1StringView("en")},
    };
    return *rows;
}

} // namespace

QList<Language> allLanguages()
{
    QList<Language> languages;
    for (std::size_t row = 0; row < table().size(); ++row)
        languages.append(Language(row));
    return languages;
}

const LanguageRow &languageRow(Language language)
{
    Q_ASSERT(language.row() < table().size());
    return table()[language.row()];
}

QLatin1StringView languageCode(Language language)
{
    return languageRow(language).code;
}

QString languageCaption(Language language)
{
    return QString::fromUtf8(languageRow(language).caption);
}

std::optional<Language> languageOfCliValue(QStringView value)
{
    for (Language language : allLanguages()) {
        if (value == languageRow(language).cliValue)
            return language;
    }
    return std::nullopt;
}

Language addLanguage(const LanguageRow &row)
{
    table().push_back(row);
    return Language(table().size() - 1);
}

} // namespace orbika
