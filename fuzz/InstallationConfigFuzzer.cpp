// The reader of orbika.ini: a failed read changes nothing, a successful one gives values the program can use.
#include "FuzzCheck.h"

#include "app/InstallationConfig.h"
#include "reports/TextScrambler.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace orbika;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    InstallationConfig before;
    before.server.ftpHost = QStringLiteral("before.example.org");
    before.server.ftpPort = 0;
    before.scramblerKey = "before";
    InstallationConfig config = before;
    const ConfigReadResult result = readInstallationConfig(buffer, QStringLiteral("orbika.ini"), config);

    if (!result.ok()) {
        FUZZ_CHECK(config == before);
        FUZZ_CHECK(result.message.startsWith(QLatin1String("orbika.ini")));
        FUZZ_CHECK(result.line >= 0);
        return 0;
    }
    FUZZ_CHECK(isValidScramblerKey(config.scramblerKey));
    FUZZ_CHECK(scramblerKeyProblem(QString::fromLatin1(config.scramblerKey)).isEmpty());
    FUZZ_CHECK(config.server.ftpPort >= 1 && config.server.ftpPort <= 65535);
    FUZZ_CHECK(config.server.probePort >= 1 && config.server.probePort <= 65535);
    if (!config.server.ftpHost.isEmpty())
        FUZZ_CHECK(!config.server.ftpUser.isEmpty() && !config.server.dbRoot.isEmpty());
    return 0;
}
