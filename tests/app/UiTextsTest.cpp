#include "base/UiTexts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace orbika;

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

TEST(UiTexts, KeysAndCaptionsAreUniqueAndFilledInBothLanguages)
{
    std::set<std::string> keys;
    for (const TextEntry &entry : textEntries()) {
        EXPECT_TRUE(keys.insert(entry.key).second) << entry.key;
        EXPECT_TRUE(std::string(entry.key).starts_with("txt_"));
        EXPECT_FALSE(std::string(entry.english).empty()) << entry.key;
        EXPECT_FALSE(std::string(entry.italian).empty()) << entry.key;
    }
    for (auto table : {mainWindowCaptions(), settingsWindowCaptions(), petPromptCaptions()}) {
        std::set<std::string> controls;
        for (const Caption &caption : table)
            EXPECT_TRUE(controls.insert(caption.control).second) << caption.control;
    }
}

// A translation takes the same arguments as the English text: a %n missing in one language would leave a name or a
// reason out of its message, or show "%2" to the user.
TEST(UiTexts, BothLanguagesTakeTheSameArguments)
{
    const auto placeholders = [](const char *text) {
        std::multiset<std::string> found;
        for (const char *c = text; *c; ++c) {
            if (c[0] == '%' && c[1] >= '1' && c[1] <= '9')
                found.insert(std::string(c, 2));
        }
        return found;
    };
    for (const TextEntry &entry : textEntries())
        EXPECT_EQ(placeholders(entry.english), placeholders(entry.italian)) << entry.key;
}
