// The reader of the accounts file: a failed read changes nothing; a table it accepts has distinct, non-empty
// names (they become server folders) and well-formed Argon2id hashes.
#include "FuzzCheck.h"

#include "app/Accounts.h"

#include <QBuffer>
#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace orbika;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    AccountTable before(1);
    before.front().name = QStringLiteral("before");
    before.front().passwordHash = "before";
    AccountTable accounts = before;
    const ConfigReadResult result = readAccounts(buffer, QStringLiteral("accounts"), accounts);

    if (!result.ok()) {
        FUZZ_CHECK(accounts == before);
        FUZZ_CHECK(result.message.startsWith(QLatin1String("accounts")));
        return 0;
    }
    QSet<QString> folders;
    for (const Account &account : accounts) {
        FUZZ_CHECK(!account.name.isEmpty());
        FUZZ_CHECK(account.role == UserRole::Admin || account.role == UserRole::User);
        FUZZ_CHECK(account.passwordHash.startsWith("$argon2id$"));
        const QString folder = account.name.toUpper();
        FUZZ_CHECK(!folders.contains(folder));
        folders.insert(folder);
    }
    return 0;
}
