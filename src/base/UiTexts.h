#pragma once

#include "base/Languages.h"

#include <QString>

#include <optional>

class QTranslator;

namespace orbika {

// The texts that follow the language live in Qt Linguist files, translations/orbika_<code>.ts, compiled into the
// program's resources. Each text has an id: "txt_..." for the messages and status texts, "cap.<window>.<objectName>"
// for the captions of a window's controls ("cap.<window>.window" for its title).

// The catalogue of a language: a translator loaded from the resources at the first text asked of any language (of a
// language added later, at its first) and kept for the run. It answers translate(nullptr, id) without being installed,
// so the command line and worker threads read it as the windows do.
const QTranslator &textCatalog(Language language);

// The messages of the language last applied; every key is empty until the first apply.
class UiTexts
{
public:
    void apply(Language language) { m_language = language; }
    std::optional<Language> language() const { return m_language; }

    QString text(const char *key) const;

    // The text of a key in a given language, for callers without a window (the command line). Empty for a key
    // that the catalogue lacks.
    static QString text(Language language, const char *key);
    static bool hasKey(const char *key);

private:
    std::optional<Language> m_language;
};

} // namespace orbika
