#include "InterfaceLanguage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

namespace orbika::ui {

namespace {

struct State
{
    std::optional<Language> language;
    QTranslator *installed = nullptr;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void setInterfaceLanguage(std::optional<Language> language)
{
    State &s = state();
    s.language = language;
    if (!QCoreApplication::instance())
        return;
    // The application only reads an installed translator.
    QTranslator *catalog = language ? const_cast<QTranslator *>(&textCatalog(*language)) : nullptr;
    if (catalog != s.installed) {
        if (s.installed)
            QCoreApplication::removeTranslator(s.installed);
        s.installed = catalog;
        if (catalog)
            QCoreApplication::installTranslator(catalog);
    }
    // Qt posts the change to every window when a translator comes or goes; say it also for the same language chosen
    // again, and let every window take it now rather than at the next pass of the event loop.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

std::optional<Language> interfaceLanguage()
{
    return state().language;
}

} // namespace orbika::ui
