#include "app/Accounts.h"
#include "app/cli/TransferCommand.h"
#include "base/UiTexts.h"
#include "reports/DatabaseFile.h"
#include "sync/FileServer.h"

#include <QDateTime>
#include <QIODevice>

namespace orbika {

namespace {

using namespace cliTransfers;

class UploadCommand final : public TransferCommand
{
public:
    UploadCommand()
        : TransferCommand("upload")
    {
    }

private:
    bool writesFile() const override { return false; }

    int transfer(TransferContext &context, const Account &account, const TransferArgs &args, QIODevice &out,
                 QIODevice &err) const override
    {
        DatabaseLoadResult loaded = loadDatabaseFile(args.file, context.scramblerKey);
        if (!loaded.ok)
            return fail(err, loaded.message);
        if (loaded.entries.isEmpty())
            return fail(err, UiTexts::text(CliDefaultLanguage, QT_TRID_NOOP("txt_db_empty_upload")));
        const FileSaveResult written = writeUploadFile(context, loaded.entries);
        if (!written.ok)
            return fail(err, written.message);
        const UploadResult result =
            runUpload(context, account.name, buildUploadName(account.name, QDateTime::currentDateTime()));
        if (!result.ok)
            return fail(err, printableText(result.error));
        write(out, result.remoteName + QLatin1Char('\n'));
        return 0;
    }
};

} // namespace

std::unique_ptr<CliCommand> makeUploadCommand()
{
    return std::make_unique<UploadCommand>();
}

} // namespace orbika
