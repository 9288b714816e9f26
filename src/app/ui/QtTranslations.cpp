#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace orbika::ui {

namespace {

struct State
{
    QString folder;
    QPointer<QTranslator> italian;
    bool tried = false; // a missing file is looked for once
    bool installed = false;
};

State &state()
{
    static State s;
    return s;
}

QTranslator *italianTranslator()
{
    State &s = state();
    if (s.italian || s.tried)
        return s.italian;
    s.tried = true;
    // Owned by the application, so it goes before the application does.
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString folder = s.folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : s.folder;
    if (!translator->load(QStringLiteral("qtbase_it"), folder)) {
        delete translator;
        return nullptr;
    }
    s.italian = translator;
    return translator;
}

} // namespace

void useQtTexts(Language language)
{
    State &s = state();
    if (language == Language::English) {
        if (s.installed && s.italian)
            QCoreApplication::removeTranslator(s.italian);
        s.installed = false;
        return;
    }
    if (s.installed)
        return;
    if (QTranslator *translator = italianTranslator())
        s.installed = QCoreApplication::installTranslator(translator);
}

Language qtTextsLanguage()
{
    return state().installed ? Language::Italian : Language::English;
}

void setQtTranslationsFolder(const QString &folder)
{
    useQtTexts(Language::English);
    State &s = state();
    delete s.italian;
    s.folder = folder;
    s.tried = false;
}

} // namespace orbika::ui
