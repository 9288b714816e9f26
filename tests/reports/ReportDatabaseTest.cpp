#include "DatabaseTextReference.h"
#include "reports/DatabaseFile.h"
#include "reports/ReportDatabase.h"

#include <gtest/gtest.h>

using namespace orbika;

namespace {

TEST(ReportListItem, WhatAnEntryShows)
{
    const struct
    {
        const char *entry;
        const char *id;
        const char *user;
        const char *date;
        // True for T "1a" with an empty N, as two characters of T are enough; false for T "2" with
        // an empty N or with "?".
        bool stageRecorded;
        // Follows the c14_ tag: 2 gives true, while 1, 3 and a missing tag give false.
        bool mediastinoscopyPositive;
    } cases[] = {
        {"<id_>caso 17<c11_>2a<c12_>0<c14_>1<user>user7<appv>v1.66<oggi>14/12/2018<end!>", "caso 17", "user7",
         "14/12/2018", true, false},
        // T alone is enough when it has two characters; a "?" anywhere is not a stage.
        {"<id_>a<c11_>1a<c12_><c14_>2<user>u<end!>", "a", "u", "", true, true},
        {"<id_>b<c11_>2<c12_>?<c14_>3<end!>", "b", "", "", false, false},
        {"<id_>c<c11_>2<c12_><end!>", "c", "", "", false, false},
        // Not a report at all: empty values, the empty notepad.
        {"just a line", "", "", "", false, false},
        {"\x01", "", "", "", false, false},
    };
    for (const auto &c : cases) {
        const ReportListItem item = describeReportItem(QByteArray(c.entry));
        EXPECT_EQ(item.id, c.id) << c.entry;
        EXPECT_EQ(item.user, c.user) << c.entry;
        EXPECT_EQ(item.date, c.date) << c.entry;
        EXPECT_EQ(item.stageRecorded, c.stageRecorded) << c.entry;
        EXPECT_EQ(item.mediastinoscopyPositive, c.mediastinoscopyPositive) << c.entry;
    }
}

// The group comes from the stored (lower-case, 8-bit) T, N and M tags, whatever else the entry holds.
TEST(ReportListItem, StageGroupOfTheStoredTnm)
{
    const struct
    {
        QByteArray entry;
        const char *group;
        // mAssumed marks a group worked out without an M tag: T4 N0 alone still gives IIIA. A
        // recorded M can also decide by itself, as 1b gives IVA although T and N are "?".
        bool occult, mAssumed;
        StageGap gap;
        // The T value that is not in the table, decoded for display: the stored byte a7 comes back
        // as the character §.
        const char *gapValue;
    } cases[] = {
        {"<id_>a<c11_>1c<c12_>2b<c13_>0<end!>", "IIIA", false, false, StageGap::None, ""},
        {"<id_>a<c11_>x<c12_>0<c13_>0<c14_>2<end!>", "", true, false, StageGap::None, ""},
        {"<id_>a<c11_>4<c12_>0<end!>", "IIIA", false, true, StageGap::None, ""}, // no M tag at all
        {"<id_>a<c11_>?<c12_>?<c13_>1b<end!>", "IVA", false, false, StageGap::None, ""},
        {"<id_>a<c11_>\xa7<c12_>0<c13_>0<end!>", "", false, false, StageGap::TNotInTable, "\u00a7"},
        {"just a line", "", false, false, StageGap::TNotRecorded, ""},
    };
    for (const auto &c : cases) {
        const StageGroup stage = describeReportItem(c.entry).stage;
        EXPECT_EQ(stage.group, QString::fromUtf8(c.group)) << c.entry.constData();
        EXPECT_EQ(stage.occult, c.occult) << c.entry.constData();
        EXPECT_EQ(stage.mAssumed, c.mAssumed) << c.entry.constData();
        EXPECT_EQ(stage.gap, c.gap) << c.entry.constData();
        EXPECT_EQ(stage.gapValue, QString::fromUtf8(c.gapValue)) << c.entry.constData();
    }
}

TEST(ReportDatabase, KeepsOrderAndDuplicates)
{
    ReportDatabase db;
    db.append("<id_>a<end!>");
    db.append("<id_>a<end!>");
    db.append("<id_>b<end!>");
    // The list a, a, b becomes a, c, b, and the removal of row 0 leaves c, b. The equal entries
    // count as two rows.
    db.replace(1, "<id_>c<end!>");
    db.remove(0);
    EXPECT_EQ(db.entries(), (QList<QByteArray>{"<id_>c<end!>", "<id_>b<end!>"}));
    // Rows outside the list are ignored, so the count stays at 2.
    db.replace(5, "out of range");
    db.remove(-1);
    EXPECT_EQ(db.count(), 2);
    // The row shows the id taken from the entry, not the tagged text.
    EXPECT_EQ(db.data(db.index(0), Qt::DisplayRole).toString(), "c");
    db.clear();
    EXPECT_EQ(db.rowCount(), 0);
}

// An entry put back where it was taken out, as an undone delete does it: the list and the database text the store
// keeps are as before, at the start, in the middle and at the end, an empty entry included.
TEST(ReportDatabase, InsertPutsAnEntryBackInItsPlace)
{
    const QList<QByteArray> all = {"<id_>a<end!>", "", "<id_>c<end!>"};
    for (int row = 0; row < all.size(); ++row) {
        ReportDatabase db;
        db.setEntries(all);
        const QByteArray taken = db.entry(row);
        db.remove(row);
        db.insert(row, taken);
        EXPECT_EQ(db.entries(), all) << row;
        EXPECT_EQ(db.entries().text(), databaseText(all)) << row;
    }
    ReportDatabase db;
    db.setEntries(all);
    db.insert(1, db.entries().at(2)); // a view into the store itself
    db.insert(-1, "out of range");
    db.insert(5, "out of range");
    EXPECT_EQ(db.entries(), (QList<QByteArray>{"<id_>a<end!>", "<id_>c<end!>", "", "<id_>c<end!>"}));
    EXPECT_EQ(db.entries().text(), databaseText(db.entries().toList()));
}

// The unsaved flag is the list's own: edits and replacements leave it to the commands, and every write of it is said,
// a clear to the value it had included, since a clear marks the list as it stands as the one saved.
TEST(ReportDatabase, ModifiedFlagIsSetOnlyByItsCommandsAndSaysEveryWrite)
{
    ReportDatabase db;
    QList<bool> said;
    QObject::connect(&db, &ReportDatabase::modifiedSet, [&said](bool on) { said << on; });
    EXPECT_FALSE(db.isModified());
    db.append("<id_>a<end!>");
    db.setEntries(QList<QByteArray>{"<id_>b<end!>"});
    db.clear();
    EXPECT_FALSE(db.isModified());
    EXPECT_TRUE(said.isEmpty());
    db.setModified(true);
    db.setModified(true);
    EXPECT_TRUE(db.isModified());
    db.setModified(false);
    db.setModified(false);
    EXPECT_FALSE(db.isModified());
    EXPECT_EQ(said, (QList<bool>{true, true, false, false}));
}

} // namespace
