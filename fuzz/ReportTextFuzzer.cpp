// The report text reader: readTag and loadReportText on texts as they are pasted or loaded, and the bulk
// ReportTagReader, which must give exactly what they give.
#include "FuzzCheck.h"

#include "reports/ReportText.h"

#include <cstddef>
#include <cstdint>

using namespace orbika;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromLatin1(bytes);

    ReportTagReader reader;
    reader.read(bytes);
    for (int i = 0; i < ReportTagCount; ++i) {
        const auto tag = static_cast<ReportTag>(i);
        FUZZ_CHECK(QString::fromLatin1(reader.value(tag)) == readTag(text, QLatin1String(reportTagName(tag))));
    }

    StagingInputs loaded;
    loadReportText(text, loaded);
    StagingInputs applied;
    reader.applyTo(applied);
    FUZZ_CHECK(loaded == applied);

    // A report saved from the inputs loads back as the same inputs.
    StagingInputs reloaded;
    loadReportText(composeReportText(loaded, QStringLiteral("user7"), QStringLiteral("14/12/2018")), reloaded);
    FUZZ_CHECK(reloaded == loaded);

    // A pasted code may hold any character, not only Latin-1 ones.
    const QString wide = QString::fromUtf8(bytes);
    StagingInputs fromWide;
    loadReportText(wide, fromWide);
    for (int i = 0; i < ReportTagCount; ++i)
        (void)readTag(wide, QLatin1String(reportTagName(static_cast<ReportTag>(i))));
    return 0;
}
