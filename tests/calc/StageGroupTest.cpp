#include "calc/StageGroup.h"
#include "calc/StagingInputs.h"

#include <gtest/gtest.h>

using namespace orbika;

namespace {

std::string describe(const QString &t, const QString &n, const QString &m)
{
    return QStringLiteral("T%1 N%2 M%3").arg(t, n, m).toStdString();
}

} // namespace

// Every cell of the M0 table, with the bare T1, T2 and N2 that the table splits: they give the range of the
// cells they cover (IA for a bare T1 with N0, since IA1 to IA3 make up IA).
TEST(StageGroup, EveryCellOfTheTableWithM0)
{
    const char *columns[] = {"0", "1", "2", "2a", "2b", "3"};
    const struct
    {
        const char *t;
        const char *groups[6]; // the columns above; nullptr: no group
    } rows[] = {
        {"is", {"0", nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"1mi", {"IA1", "IIA", "IIB–IIIA", "IIB", "IIIA", "IIIB"}},
        {"1a", {"IA1", "IIA", "IIB–IIIA", "IIB", "IIIA", "IIIB"}},
        {"1b", {"IA2", "IIA", "IIB–IIIA", "IIB", "IIIA", "IIIB"}},
        {"1c", {"IA3", "IIA", "IIB–IIIA", "IIB", "IIIA", "IIIB"}},
        {"1", {"IA", "IIA", "IIB–IIIA", "IIB", "IIIA", "IIIB"}},
        {"2a", {"IB", "IIB", "IIIA–IIIB", "IIIA", "IIIB", "IIIB"}},
        {"2b", {"IIA", "IIB", "IIIA–IIIB", "IIIA", "IIIB", "IIIB"}},
        {"2", {"IB–IIA", "IIB", "IIIA–IIIB", "IIIA", "IIIB", "IIIB"}},
        {"3", {"IIB", "IIIA", "IIIA–IIIB", "IIIA", "IIIB", "IIIC"}},
        {"4", {"IIIA", "IIIA", "IIIB", "IIIB", "IIIB", "IIIC"}},
    };
    for (const auto &row : rows) {
        for (int column = 0; column < 6; ++column) {
            const QString t = QString::fromUtf8(row.t), n = QString::fromLatin1(columns[column]);
            SCOPED_TRACE(describe(t, n, "0"));
            const StageGroup stage = pathologicStageGroup(t, n, QStringLiteral("0"));
            const char *expected = row.groups[column];
            if (expected) {
                EXPECT_EQ(stage.gap, StageGap::None);
                EXPECT_EQ(stage.group, QString::fromUtf8(expected));
            } else {
                EXPECT_EQ(stage.gap, StageGap::TisWithNodes);
                EXPECT_TRUE(stage.group.isEmpty());
            }
            EXPECT_FALSE(stage.mAssumed);
            EXPECT_FALSE(stage.occult);
        }
    }
}

TEST(StageGroup, MetastasesDecideWhateverTAndN)
{
    const struct
    {
        const char *m;
        const char *group;
    } ms[] = {{"1a", "IVA"},   {"1b", "IVA"},  {"1c", "IVB"},  {"1A", "IVA"},
              {" 1c ", "IVB"}, {"1c1", "IVB"}, {"1C2", "IVB"}, {"1", "IV"}};
    const std::pair<const char *, const char *> tns[] = {{"1a", "0"}, {"4", "3"}, {"?", "?"},  {"0", "0"},
                                                         {"§", "X"},  {"X", "2"}, {"is", "3"}, {"", ""}};
    for (const auto &m : ms) {
        for (const auto &[t, n] : tns) {
            SCOPED_TRACE(describe(QString::fromUtf8(t), n, m.m));
            const StageGroup stage = pathologicStageGroup(QString::fromUtf8(t), n, m.m);
            EXPECT_EQ(stage.gap, StageGap::None);
            EXPECT_EQ(stage.group, m.group);
            EXPECT_FALSE(stage.mAssumed);
        }
    }
}

// "?" (or an empty list, or MX) stands for M0 only once T and N are known, and the group says so.
TEST(StageGroup, UnrecordedMCountsAsM0OnlyWithTAndNKnown)
{
    const struct
    {
        const char *t, *n, *m;
        StageGap gap;
        const char *group;
        bool occult, notAssessed;
    } cases[] = {
        {"3", "1", "?", StageGap::None, "IIIA", false, false},
        {"2B", "0", "", StageGap::None, "IIA", false, false},
        {"is", "0", "?", StageGap::None, "0", false, false},
        {"1c", "2a", "x", StageGap::None, "IIB", false, true},
        {"X", "0", "?", StageGap::None, "", true, false},
        {"?", "1", "?", StageGap::TNotRecorded, "", false, false},
        {"", "1", "?", StageGap::TNotRecorded, "", false, false},
        {"3", "?", "?", StageGap::NNotRecorded, "", false, false},
        {"3", " ", "X", StageGap::NNotRecorded, "", false, false},
        {"is", "1", "?", StageGap::TisWithNodes, "", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.t, c.n, c.m));
        const StageGroup stage = pathologicStageGroup(c.t, c.n, c.m);
        EXPECT_EQ(stage.gap, c.gap);
        EXPECT_EQ(stage.group, c.group);
        EXPECT_EQ(stage.occult, c.occult);
        EXPECT_EQ(stage.mAssumed, c.gap == StageGap::None);
        EXPECT_EQ(stage.mNotAssessed, c.notAssessed);
    }
}

TEST(StageGroup, NoGroupAndItsReasonInBothLanguages)
{
    const struct
    {
        const char *t, *n, *m;
        StageGap gap;
        const char *english, *italian;
    } cases[] = {
        {"?", "?", "?", StageGap::TNotRecorded, "T not recorded", "T non indicato"},
        {"?", "0", "0", StageGap::TNotRecorded, "T not recorded", "T non indicato"},
        {"2a", "?", "0", StageGap::NNotRecorded, "N not recorded", "N non indicato"},
        {"0", "0", "0", StageGap::TNoPrimary, "T0 has no stage group: no evidence of a primary tumour",
         "T0 non ha uno stadio: nessuna evidenza di tumore primitivo"},
        {"§", "0", "0", StageGap::TNotInTable, "T '§' is not a category of the table",
         "T '§' non è una categoria della tabella"},
        {"5", "0", "0", StageGap::TNotInTable, "T '5' is not a category of the table",
         "T '5' non è una categoria della tabella"},
        {"1a", "x", "0", StageGap::NNotAssessed, "NX has no stage group: regional nodes not assessed",
         "NX non ha uno stadio: linfonodi regionali non valutati"},
        {"1a", "4", "0", StageGap::NNotInTable, "N '4' is not a category of the table",
         "N '4' non è una categoria della tabella"},
        {"1a", "0", "2", StageGap::MNotInTable, "M '2' is not a category of the table",
         "M '2' non è una categoria della tabella"},
        {"is", "2b", "0", StageGap::TisWithNodes, "Tis has a stage group only with N0",
         "Tis ha uno stadio solo con N0"},
        {"is", "3", "0", StageGap::TisWithNodes, "Tis has a stage group only with N0", "Tis ha uno stadio solo con N0"},
        {"X", "1", "0", StageGap::TxWithNodes, "TX has a stage group only with N0, as occult carcinoma",
         "TX ha uno stadio solo con N0, come carcinoma occulto"},
        {"x", "3", "?", StageGap::TxWithNodes, "TX has a stage group only with N0, as occult carcinoma",
         "TX ha uno stadio solo con N0, come carcinoma occulto"},
    };
    for (const auto &c : cases) {
        const QString t = QString::fromUtf8(c.t);
        SCOPED_TRACE(describe(t, c.n, c.m));
        const StageGroup stage = pathologicStageGroup(t, c.n, c.m);
        EXPECT_EQ(stage.gap, c.gap);
        EXPECT_FALSE(stage.hasGroup());
        EXPECT_TRUE(stage.group.isEmpty());
        EXPECT_EQ(stageGroupNote(stage, Language::English), QString::fromUtf8(c.english));
        EXPECT_EQ(stageGroupNote(stage, Language::Italian), QString::fromUtf8(c.italian));
        EXPECT_EQ(stageGroupLabel(stage, Language::English), "No stage group (IASLC 9th ed.)");
        EXPECT_EQ(stageGroupLabel(stage, Language::Italian), "Stadio non attribuibile (IASLC 9a ed.)");
        EXPECT_EQ(stageGroupShort(stage, Language::English), "-");
    }
}

// A report may record what the lists do not offer: M "1", "1c1" or "1c2", a category with the letter of its part,
// T "1mi". Each gives its group; a text the table does not know is named, never read as "not recorded".
TEST(StageGroup, RecordedTextsBeyondTheListsGiveTheirGroupOrNameTheText)
{
    const struct
    {
        const char *t, *n, *m;
        const char *group; // empty: no group
        const char *note;
    } cases[] = {
        {"2a", "0", "1", "IV", ""},
        {"2a", "0", "1c1", "IVB", ""},
        {"2a", "0", "1c2", "IVB", ""},
        {"?", "?", "M1a", "IVA", ""},
        {"T3", "N2a", "M0", "IIIA", ""},
        {"t2B", "n0", "m0", "IIA", ""},
        {" T1mi ", "N0", "0", "IA1", ""},
        {"1mi", "0", "0", "IA1", ""},
        {"Tis", "N0", "M0", "0", ""},
        {"TX", "N0", "MX", "Occult carcinoma, if M0", "MX (not assessed): the group holds if M0"},
        {"T4", "NX", "M0", "", "NX has no stage group: regional nodes not assessed"},
        {"2a", "0", "7", "", "M '7' is not a category of the table"},
        {"?", "?", "7", "", "M '7' is not a category of the table"}, // whatever T and N are: it may be an M1
        {"2a", "0", "M", "", "M 'M' is not a category of the table"},
        {"2a", "0", "1 a", "", "M '1 a' is not a category of the table"},
        {"T5", "0", "0", "", "T 'T5' is not a category of the table"},
        {"pT3", "0", "0", "", "T 'pT3' is not a category of the table"},
        {"2a", "N2c", "0", "", "N 'N2c' is not a category of the table"},
        {"2a", "0", "xxxxxxxxxxxxxxxxxxxx", "", "M 'xxxxxxxxxxxx…' is not a category of the table"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.t, c.n, c.m));
        const StageGroup stage = pathologicStageGroup(c.t, c.n, c.m);
        EXPECT_EQ(stageGroupShort(stage, Language::English), *c.group ? QString::fromUtf8(c.group) : "-");
        EXPECT_EQ(stageGroupNote(stage, Language::English), QString::fromUtf8(c.note));
    }
}

TEST(StageGroup, OccultCarcinomaIsTxN0M0Only)
{
    const StageGroup occult = pathologicStageGroup("x", "0", "0");
    EXPECT_TRUE(occult.hasGroup());
    EXPECT_TRUE(occult.occult);
    EXPECT_EQ(stageGroupLabel(occult, Language::English), "Occult carcinoma (IASLC 9th ed.)");
    EXPECT_EQ(stageGroupLabel(occult, Language::Italian), "Carcinoma occulto (IASLC 9a ed.)");
    EXPECT_EQ(stageGroupNote(occult, Language::English), "");
    EXPECT_EQ(pathologicStageGroup("X", "0", "1b").group, "IVA");
    EXPECT_FALSE(pathologicStageGroup("X", "2", "0").hasGroup());
}

TEST(StageGroup, LabelShortFormAndNoteOfAGroup)
{
    const struct
    {
        const char *t, *n, *m;
        const char *label, *shortForm, *note;
        Language language;
    } cases[] = {
        {"3", "1", "0", "Stage IIIA (IASLC 9th ed.)", "IIIA", "", Language::English},
        {"3", "1", "0", "Stadio IIIA (IASLC 9a ed.)", "IIIA", "", Language::Italian},
        {"2", "0", "0", "Stage IB–IIA (IASLC 9th ed.)", "IB–IIA", "", Language::English},
        {"1b", "1", "?", "Stage IIA, if M0 (IASLC 9th ed.)", "IIA, if M0", "M not recorded: the group holds if M0",
         Language::English},
        {"1b", "1", "?", "Stadio IIA, se M0 (IASLC 9a ed.)", "IIA, se M0", "M non indicato: stadio valido se M0",
         Language::Italian},
        {"4", "3", "x", "Stage IIIC, if M0 (IASLC 9th ed.)", "IIIC, if M0", "MX (not assessed): the group holds if M0",
         Language::English},
        {"x", "0", "?", "Occult carcinoma, if M0 (IASLC 9th ed.)", "Occult carcinoma, if M0",
         "M not recorded: the group holds if M0", Language::English},
        {"?", "?", "1c", "Stadio IVB (IASLC 9a ed.)", "IVB", "", Language::Italian},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(describe(c.t, c.n, c.m));
        const StageGroup stage = pathologicStageGroup(c.t, c.n, c.m);
        EXPECT_EQ(stageGroupLabel(stage, c.language), QString::fromUtf8(c.label));
        EXPECT_EQ(stageGroupShort(stage, c.language), QString::fromUtf8(c.shortForm));
        EXPECT_EQ(stageGroupNote(stage, c.language), QString::fromUtf8(c.note));
    }
}

// What the program's own lists (and the lower-case values a report stores) can hold: every item is either a row,
// column or M category of the table or one of the named reasons, and every combination has something to show.
TEST(StageGroup, EveryItemOfTheTnmListsIsUnderstood)
{
    for (const QString &t : tnmTItems()) {
        const StageGap gap = pathologicStageGroup(t.toLower(), "0", "0").gap;
        const StageGap expected = t == "?" ? StageGap::TNotRecorded
            : t == "0"                     ? StageGap::TNoPrimary
            : t == "§"                     ? StageGap::TNotInTable
                                           : StageGap::None;
        EXPECT_EQ(gap, expected) << t.toStdString();
    }
    for (const QString &n : tnmNItems()) {
        const StageGap gap = pathologicStageGroup("3", n.toLower(), "0").gap;
        const StageGap expected = n == "?" ? StageGap::NNotRecorded
            : n == "X"                     ? StageGap::NNotAssessed
                                           : StageGap::None;
        EXPECT_EQ(gap, expected) << n.toStdString();
    }
    for (const QString &m : tnmMItems())
        EXPECT_TRUE(pathologicStageGroup("3", "0", m.toLower()).hasGroup()) << m.toStdString();

    for (const QString &t : tnmTItems()) {
        for (const QString &n : tnmNItems()) {
            for (const QString &m : tnmMItems()) {
                SCOPED_TRACE(describe(t, n, m));
                const StageGroup stage = pathologicStageGroup(t, n, m);
                EXPECT_EQ(stage.hasGroup(), !stage.group.isEmpty() || stage.occult);
                for (Language language : {Language::English, Language::Italian}) {
                    EXPECT_EQ(stageGroupNote(stage, language).isEmpty(), stage.hasGroup() && !stage.mAssumed);
                    EXPECT_FALSE(stageGroupNote(stage, language).contains(u'%'));
                }
            }
        }
    }
}
