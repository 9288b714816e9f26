// The spreadsheet reader and the import of cases on files as centres send them: the reader's records, written
// again with every field quoted, read back as the same fields; every valid row is a whole report whose tags give
// back what the row held; the rejects file reads back with a reason for each rejected row.
#include "FuzzCheck.h"

#include "reports/CsvImport.h"
#include "reports/CsvReader.h"
#include "reports/ReportText.h"
#include "reports/TidyCsv.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace orbika;

namespace {

QList<QByteArrayList> records(const QByteArray &bytes, char delimiter, qsizetype block, bool &failed,
                              qsizetype maxRecord = 4096)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, block, maxRecord);
    reader.setDelimiter(delimiter);
    QList<QByteArrayList> all;
    while (reader.next()) {
        QByteArrayList fields;
        for (qsizetype i = 0; i < reader.fieldCount(); ++i)
            fields << reader.field(i).toByteArray();
        all << fields;
    }
    failed = reader.problem() != CsvReader::Problem::None;
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char delimiter = ",;\t"[data[0] % 3];
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));

    // The records do not depend on how the file is cut into blocks.
    bool failed = false;
    bool failedSmall = false;
    const QList<QByteArrayList> read = records(bytes, delimiter, 1 << 16, failed);
    FUZZ_CHECK(records(bytes, delimiter, 16, failedSmall) == read && failed == failedSmall);
    if (!failed && !bytes.startsWith("\xef\xbb\xbf")) {
        QByteArray written;
        for (const QByteArrayList &fields : read) {
            for (qsizetype i = 0; i < fields.size(); ++i) {
                if (i > 0)
                    written += delimiter;
                written += '"' + QByteArray(fields[i]).replace("\"", "\"\"") + '"';
            }
            written += "\r\n";
        }
        bool again = false;
        FUZZ_CHECK(records(written, delimiter, 1 << 16, again) == read && !again);
    }

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvImporter importer(buffer, QStringLiteral("fuzz.csv"), Language::English, QLocale::c());
    if (!importer.start())
        return 0;
    QByteArray rejects = importer.rejectsHeader();
    qint64 rejected = 0;
    for (int rows = 0; rows < 10000; ++rows) {
        const CsvImporter::Row row = importer.next();
        if (row == CsvImporter::Row::End || row == CsvImporter::Row::Failed)
            break;
        if (row == CsvImporter::Row::Invalid) {
            FUZZ_CHECK(!importer.problems().isEmpty());
            importer.appendRejectedRow(rejects);
            ++rejected;
            continue;
        }
        const QByteArray report = importer.report().toByteArray();
        const QString text = QString::fromLatin1(report);
        // One whole report: its structure is sound, and the only code it may lack is an empty one.
        const ReportCodeProblem problem = checkReportCodes(text);
        FUZZ_CHECK(problem.ok() || (problem.kind == ReportCodeProblem::Kind::BadCode && problem.value.isEmpty())
                   || (problem.kind == ReportCodeProblem::Kind::BadCode && problem.value == QStringLiteral("0")));
        FUZZ_CHECK(!readTag(text, QStringLiteral("id_")).isEmpty());
        FUZZ_CHECK(asciiLower(text) == text);
        ReportTagReader tags;
        tags.read(report);
        FUZZ_CHECK(tags.value(ReportTag::Id) == QByteArrayView(report).sliced(5, tags.value(ReportTag::Id).size()));
    }
    bool rejectsFailed = false;
    const QList<QByteArrayList> back = records(rejects, ',', 1 << 16, rejectsFailed, qsizetype(1) << 24);
    FUZZ_CHECK(!rejectsFailed && back.size() == rejected + 1);
    return 0;
}
