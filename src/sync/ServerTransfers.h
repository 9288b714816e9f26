#pragma once

#include "sync/ServerSettings.h"
#include "base/UiTexts.h"
#include "reports/DatabaseFile.h"
#include "sync/FileServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace orbika {

// The exchanges with the project's FTP server: upload and download of an account's database, the
// administrator's consolidation of every account and the wipe. Each runs its steps in a fixed order and
// reports every step to a TransferView, which the transfer window shows and the command line prints.
//
// Server layout: `dbRoot` holds one folder per account, named as the account in upper case; every upload adds
// a file NAME_YYYYMMDD_HHMMSS.EOD that holds the scrambled database text. While it travels the file is named
// NAME_YYYYMMDD_HHMMSS_TOKEN.EOD.$$$ (TOKEN random, so two uploads of one second never share it), which no listing
// of "*.EOD" shows; an upload cut off midway leaves it so, until the wipe deletes it with the databases. An upload
// never replaces a database: a name already taken gets a suffix (see unusedUploadName), and the name is claimed
// before it is used with an empty folder of that name and ".claim" (NAME_YYYYMMDD_HHMMSS.EOD.claim), which only one
// session can make. The claim goes once the name is used; one left by an upload that was killed keeps its name
// taken, until the wipe removes it.

inline constexpr char UploadFileName[] = "2save.$$$";
inline constexpr char UploadTemporarySuffix[] = ".$$$";
inline constexpr char DownloadFileName[] = "2load.$$$";
inline constexpr char DatabaseSuffix[] = ".EOD";
inline constexpr char DatabasePattern[] = "*.EOD";
inline constexpr char UploadClaimSuffix[] = ".claim";
inline constexpr int UserFolderCount = 40;

// Only the letters a to z change.
QString upperAsciiLetters(QString text);

// The base name of an upload: USER7_20181204_093005 for User7 at that moment.
QString buildUploadName(const QString &accountName, const QDateTime &moment);
// The absolute server folder of an account (or of "ZOLVEK", "USER3"), ending in "/".
QString accountFolderPath(const QString &dbRoot, const QString &accountName);
// The folders an administrator's consolidation and wipe visit, in order: ZOLVEK, then USER1 to USER40.
QStringList consolidationFolders();
// The newest database of a listing: the names carry their upload time, so the greatest name in byte order,
// whatever order the server listed them in. Empty for an empty listing.
QString newestDatabaseName(const QStringList &names);
// The names of a listing from the newest to the oldest, in that order.
QStringList databasesNewestFirst(QStringList names);
// The file name for an upload of `uploadName` into a folder that holds `names`: uploadName + ".EOD" when no such
// name is taken, else uploadName + "_02.EOD", "_03.EOD" and on, one past the greatest taken, so that it sorts after
// every earlier upload of that second (two digits: "_10" after "_09"). Empty when "_99" is taken.
QString unusedUploadName(const QString &uploadName, const QStringList &names);
// Whether the entries come from more than one user: the user fields (lower case, trimmed) are not all equal.
bool isConsolidated(const ReportEntries &entries);

// Message texts; a line break inside a message is LF then CR.
QString transferErrorMessage(Language language, const QString &error);
QString transferErrorMessageWithStep(Language language, const QString &error, int step);
QString wipeResultMessage(int foldersFound);
// The end of a consolidation that left folders out: which ones, and that the list lacks their reports.
QString consolidationSkippedMessage(Language language, const QStringList &folders);

// What a transfer shows while it runs. A transfer calls these from the thread it runs on.
class TransferView
{
public:
    virtual ~TransferView() = default;
    // Shows the transfer window; the download and the consolidation start a fresh log.
    virtual void showWindow(bool clearLog) { Q_UNUSED(clearLog); }
    // Sets the progress (0 to 100) and adds `text` as the log's last line.
    virtual void showStep(const QString &text, int position) = 0;
    virtual void hideWindow() { }
    // The names of the folder just listed.
    virtual void showListing(const QStringList &names) { Q_UNUSED(names); }
    // A message box; returns when the user has closed it.
    virtual void message(const QString &text) { Q_UNUSED(text); }
    // The pauses between steps that let the user read the log; blocking.
    virtual void pause(int milliseconds);
};

// What every transfer needs: the server, the proxy as the settings hold it when the transfer starts, the
// language of the log's translated lines, the key of the database files and the folder of the temporary files, a
// TransferFolder of the transfer's own.
struct TransferContext
{
    ServerSettings server;
    FtpProxy proxy;
    Language language = CliDefaultLanguage; // orbika-cli sets none
    QByteArray scramblerKey;
    QString workingFolder;
    TransferView *view = nullptr;
    // Makes the server a transfer talks to; empty for the FTP client.
    FileServerFactory serverFactory;
    // Set from any thread to cancel the transfer: it stops at once, and ends as a failed one would, changing
    // nothing, with a log line that says it was cancelled. Empty: no cancel.
    std::shared_ptr<std::atomic<bool>> cancel;
    // What the sessions of the transfer learn about the server, shared between them; empty: each its own.
    std::shared_ptr<FtpServerFeatures> serverFeatures;

    bool cancelRequested() const { return cancel && cancel->load(); }

    FtpSettings ftpSettings() const;
    std::unique_ptr<FileServer> makeServer() const;
    QString temporaryPath(const char *name) const;
};

struct UploadResult
{
    bool ok = false;
    QString remoteName; // the name the file was stored under, which may carry a suffix
    QString error;
};

// Writes the scrambled database text of `entries` to the upload file (mode 0600), replacing an earlier one.
FileSaveResult writeUploadFile(const TransferContext &context, const ReportEntries &entries);
// Stores the upload file as `uploadName` + ".EOD" in the account's folder, or under unusedUploadName() when that
// name is taken or claimed, whole or not at all where the server allows a rename; a file that the server keeps
// shorter or longer than sent (SIZE, where the server has it) is deleted and is an error, and so is every file the
// upload stored when it fails. The upload file is deleted at the
// end in every case. The window keeps the lines of earlier transfers; the success line names the stored file; an
// error shows in a message box.
UploadResult runUpload(const TransferContext &context, const QString &accountName, const QString &uploadName);

// Where a download or a consolidation hands its entries before it reports success: returns an empty text when
// they were kept (a file written whole, say), else why not. A transfer whose entries could not be kept fails with
// that text and shows no success line.
using KeepEntries = std::function<QString(const ReportEntries &entries)>;

struct DownloadResult
{
    enum class Status { Downloaded, NoDatabase, Failed };
    Status status = Status::Failed;
    QString remoteName;
    ReportEntries entries; // the decoded database, when downloaded
    QString error;
};

// Fetches the account's newest database into the download file (mode 0600) and decodes it; the file is deleted at
// the end. A name the server refuses to send (550), or one holding a control character, gives way to the next
// newest, with a log line, unless it can be an upload of the folder (NAME_YYYYMMDD_HHMMSS.EOD, with _NN or without):
// that refusal is an error, and so is a folder where no name can be had. An error writes three log lines; a file that
// does not decode, or whose text does not end with a line break (it arrived incomplete), is such an error. Names are
// shown without their control characters.
DownloadResult runDownload(const TransferContext &context, const QString &accountName, const KeepEntries &keep = {});

struct ConsolidationResult
{
    bool ok = false;
    int foldersFound = 0; // the folders whose newest database was merged
    ReportEntries entries; // every merged folder's newest database, ZOLVEK first; complete only when ok
    // The folders left out, in their order: the newest database did not decode, or the server refused every one.
    QStringList skippedFolders;
    QString error;
};

// Merges the newest database of ZOLVEK and of USER1 to USER40 into one list. A folder whose newest database does
// not decode or arrived incomplete, or that the server refuses to send (as runDownload tells), is skipped with a
// log line and named at the end
// (a log line and a message box); the others are merged. Every ID that reports of more than one account hold is
// named at the end, a log line each with its accounts; the merge keeps those reports as they are. A failure of the
// connection, of a change of folder or of a listing is an error: the caller replaces its report database with the list
// only when `ok`, so an error leaves the local database as it was.
ConsolidationResult runConsolidation(const TransferContext &context, const KeepEntries &keep = {});

struct WipeResult
{
    bool ok = false;
    int foldersFound = 0;
    int failedStep = 0; // 1 connect, 2 current directory, 3 change of folder, 4 listing or deleting
    QString error;
};

// Deletes every "*.EOD" file of ZOLVEK and USER1 to USER40, with what uploads cut off left (their temporary files
// and the empty folders of their claims); ends with a message box that counts the folders
// that held files, also after an error. A name whose DELE gets 550 while the server says it holds no such file
// (MDTM 550, or a new listing without it) is already gone, and counts as deleted with a log line.
WipeResult runWipe(const TransferContext &context);

} // namespace orbika
