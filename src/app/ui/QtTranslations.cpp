#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <map>
#include <optional>

namespace orbika::ui {

namespace {

struct State
{
    QString folder;
    // Each language's translation, by the language's row: looked for once, a missing file included.
    std::map<std::size_t, QPointer<QTranslator>> translators;
    std::optional<Language> installed;
};

State &state()
{
    static State s;
    return s;
}

QTranslator *translatorOf(Language language)
{
    State &s = state();
    const QLatin1StringView name = languageRow(language).qtCatalogue;
    if (name.isEmpty())
        return nullptr;
    if (const auto known = s.translators.find(language.row()); known != s.translators.end())
        return known->second;
    // Owned by the application, so it goes before the application does.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = s.folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : s.folder;
    if (!translator->load(name, folder)) {
        delete translator;
        translator = nullptr;
    }
    s.translators[language.row()] = translator;
    return translator;
}

void removeInstalled()
{
    State &s = state();
    if (s.installed) {
        if (QTranslator *translator = translatorOf(*s.installed))
            QCoreApplication::removeTranslator(translator);
    }
    s.installed.reset();
}

} // namespace

void useQtTexts(Language language)
{
    State &s = state();
    if (s.installed == language)
        return;
    removeInstalled();
    if (QTranslator *translator = translatorOf(language)) {
        if (QCoreApplication::installTranslator(translator))
            s.installed = language;
    }
}

Language qtTextsLanguage()
{
    // Qt's texts untranslated are English.
    return state().installed.value_or(Language::English);
}

void setQtTranslationsFolder(const QString &folder)
{
    removeInstalled();
    State &s = state();
    for (const auto &[row, translator] : s.translators)
        delete translator;
    s.translators.clear();
    s.folder = folder;
}

} // namespace orbika::ui
