#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <optional>

namespace orbika {

// A language of the program: the index of its row in the table of languages (Languages.cpp).
class Language
{
public:
    static const Language Italian;
    static const Language English;

    constexpr explicit Language(std::size_t row)
        : m_row(row)
    {
    }
    constexpr std::size_t row() const { return m_row; }
    friend constexpr bool operator==(Language, Language) = default;

private:
    std::size_t m_row;
};

inline constexpr Language Language::Italian{0};
inline constexpr Language Language::English{1};

// What the program knows of a language; everything that offers or reads a language (the Language menu, the splash's
// box, --lang of orbika-cli, the catalogues, Qt's translation of itself) reads it here, in the table's order.
struct LanguageRow
{
    QLatin1StringView code; // the catalogue, translations/orbika_<code>.ts
    const char *caption = nullptr; // UTF-8, in the language itself, as the menu and the splash show it
    QLatin1StringView qtCatalogue; // Qt's translation of itself ("qtbase_it"); empty: Qt's texts stay English
    QLatin1StringView cliValue; // the value of orbika-cli's --lang
};

// The program's languages, in the table's order.
QList<Language> allLanguages();
const LanguageRow &languageRow(Language language);
QLatin1StringView languageCode(Language language);
QString languageCaption(Language language);
// The language whose --lang value is `value`.
std::optional<Language> languageOfCliValue(QStringView value);

// The language spoken while none has been chosen: the first row, Italian, in which the windows start.
inline constexpr Language FallbackLanguage = Language::Italian;
// orbika-cli's own default without --lang, as its help documents: English, apart from the windows'.
inline constexpr Language CliDefaultLanguage = Language::English;

// Adds a row at the end of the table, its catalogue at :/i18n/orbika_<code>.qm. For a language the program does not
// ship (a test's); call it before any text is asked for on another thread.
Language addLanguage(const LanguageRow &row);

} // namespace orbika
