#pragma once

#include <QString>

#include <optional>
#include <span>

namespace orbika {

enum class Language { Italian, English };

// One interface text keyed "txt_...": the messages and status texts that follow the language.
struct TextEntry
{
    const char *key;
    const char *english;
    const char *italian;
};

// The caption of a control that follows the language. `design` is what the control reads before any language
// is applied, where that differs from the Italian text. The control "window" stands for the window's title.
struct Caption
{
    const char *control;
    const char *english;
    const char *italian;
    const char *design = nullptr;

    QString text(Language language) const;
    QString designText() const;
};

std::span<const TextEntry> textEntries();
std::span<const Caption> mainWindowCaptions();
std::span<const Caption> settingsWindowCaptions();
std::span<const Caption> petPromptCaptions();

// The messages of the language last applied; every key is empty until the first apply.
class UiTexts
{
public:
    void apply(Language language) { m_language = language; }
    std::optional<Language> language() const { return m_language; }

    QString text(const char *key) const;

    // The text of a key in a given language, for callers without a window (the command line).
    static QString text(Language language, const char *key);
    static bool hasKey(const char *key);

private:
    std::optional<Language> m_language;
};

} // namespace orbika
