#include "sync/ServerTransfers.h"

#include "sync/FolderWalk.h"

#include "reports/Cohort.h"
#include "reports/CohortText.h"
#include "reports/ReportText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace orbika {

namespace {

const QString kBreak = QStringLiteral("\n\r");

QString connectingLine(const TransferContext &context)
{
    return context.proxy.enabled ? QStringLiteral("Connecting (via http proxy)...") : QStringLiteral("Connecting...");
}

// The result of a transfer the user cancelled, whatever the server was doing.
FtpStatus cancelledStep(const TransferContext &context)
{
    FtpStatus step;
    step.cancelled = true;
    step.error = UiTexts::text(context.language, QT_TRID_NOOP("txt_transfer_cancelled"));
    return step;
}

// The line that ends a cancelled transfer in place of its error report.
void showCancelled(const TransferContext &context)
{
    context.view->showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_transfer_cancelled")), 0);
}

// The three log lines of a failed download or consolidation.
void showErrorLines(const TransferContext &context, const QString &error)
{
    context.view->showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_transfer_failed")), 0);
    context.view->showStep(error, 0);
    context.view->showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_transfer_advice")), 0);
}

QStringList printableNames(QStringList names)
{
    for (QString &name : names)
        name = printableText(name);
    return names;
}

void removeIfPresent(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

FtpStatus succeeded()
{
    FtpStatus result;
    result.ok = true;
    return result;
}

// Logs in, then shows `connected` at `position`.
FtpStatus logIn(FileServer &server, TransferView &view, const QString &connected, int position)
{
    FtpStatus step = server.connect();
    if (step.ok)
        view.showStep(connected, position);
    return step;
}

// Shows at `position` the folder the server starts the session in.
FtpStatus showStartFolder(FileServer &server, TransferView &view, int position)
{
    FtpDirectoryResult step = server.printDirectory();
    if (step.ok)
        view.showStep(printableText(step.directory), position);
    return step;
}

// Whether `name` can be an upload of the account folder `folder`: FOLDER_YYYYMMDD_HHMMSS.EOD, with a suffix _NN or
// without.
QRegularExpression uploadNamePattern(const QString &folder)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(folder)
                              + QStringLiteral("_[0-9]{8}_[0-9]{6}(_[0-9]{2})?\\.EOD$"));
}

bool isUploadName(const QString &folder, const QString &name)
{
    return uploadNamePattern(folder).match(name).hasMatch();
}

// The names only the account folder `folder` holds: its uploads. The pattern is made once, for every name of a
// listing.
OwnNameCheck uploadsOf(const QString &folder)
{
    return [upload = uploadNamePattern(folder)](const QString &name) { return upload.match(name).hasMatch(); };
}

// Enters and lists the account folder `folder`; a failure sets `stage` to where it stopped, the folder change or the
// listing.
FtpFolderListing listAccountFolder(FileServer &server, const QString &dbRoot, const QString &folder,
                                   const QString &pattern, WalkStage &stage)
{
    FtpFolderListing listed =
        server.listFolder(accountFolderPath(dbRoot, folder), pattern, uploadsOf(upperAsciiLetters(folder)));
    if (!listed.ok)
        stage = listed.notEntered ? WalkStage::ChangeFolder : WalkStage::Listing;
    return listed;
}

// Does a folder's work with its lines kept aside, and shows them once the attempt stands. An attempt whose listing
// fell out of step with the server's replies (FtpStatus::outOfStep) is dropped with its lines, and the folder is done
// again from its listing, the long way: what the first attempt deleted is simply not listed again.
FtpStatus doFolder(FolderTask &task, const FolderWalk::Work &work)
{
    TransferView *shown = task.context.view;
    FtpStatus status;
    for (int attempt = 0; attempt < 2; ++attempt) {
        FolderLog log;
        task.context.view = &log;
        task.stage = WalkStage::Visit;
        status = work(task);
        task.context.view = shown;
        if (!status.outOfStep || attempt == 1) {
            log.replay(*shown);
            break;
        }
    }
    return status;
}

// What a transfer does in one account folder with the names its listing gave.
using FolderVisit = std::function<FtpStatus(const QString &folder, const QStringList &names)>;

// The walk that the download, the consolidation and the wipe share: each folder in turn becomes the current one
// and is listed by `pattern`, then `visit` works on its names. The first failure ends the walk and is its result;
// `stopped`, when given, gets the stage it came in.
FtpStatus walkFolders(FileServer &server, const QString &dbRoot, const QStringList &folders, const QString &pattern,
                      const FolderVisit &visit, WalkStage *stopped = nullptr)
{
    const auto stop = [stopped](const FtpStatus &step, WalkStage stage) {
        if (stopped)
            *stopped = stage;
        return step;
    };
    for (const QString &folder : folders) {
        WalkStage stage = WalkStage::Visit;
        const FtpFolderListing listed = listAccountFolder(server, dbRoot, folder, pattern, stage);
        if (!listed.ok)
            return stop(listed, stage);
        const FtpStatus visited = visit(folder, listed.names);
        if (!visited.ok)
            return stop(visited, WalkStage::Visit);
    }
    return succeeded();
}

// Hands the entries of a download or a consolidation to `keep`; false, the entries dropped and `error` saying why,
// when they were not kept.
bool keepEntries(const KeepEntries &keep, ReportEntries &entries, QString &error)
{
    if (!keep)
        return true;
    error = keep(entries);
    if (error.isEmpty())
        return true;
    entries.clear();
    return false;
}

// The progress of the folder at `index` of the consolidation or the wipe (ZOLVEK first, at `first`): where its
// lines stand while it is worked on, and, `closed`, where its closing line moves the bar, `advance` further for each
// user folder.
int folderPosition(int index, int first, int advance, bool closed)
{
    if (index == 0)
        return first;
    return first + advance * (closed ? index : index - 1);
}

// The line that closes a folder of the consolidation or the wipe.
QString folderDoneLine(const QString &folder, const QString &zolvekLine, const QString &userLine)
{
    if (folder == QLatin1String("ZOLVEK"))
        return zolvekLine;
    return userLine.arg(folder.mid(4)).arg(UserFolderCount);
}

// The file a session of a consolidation retrieves into; the first session's is the download file.
QString sessionDownloadPath(const TransferContext &context, int session)
{
    if (session == 0)
        return context.temporaryPath(DownloadFileName);
    return QDir(context.workingFolder).filePath(QStringLiteral("2load-%1.$$$").arg(session + 1));
}

// How a download and a consolidation begin: the window shown on a fresh log, no download file left from
// before, the proxy line and the FTP parameters, then a short pause.
void beginRetrieving(const TransferContext &context)
{
    TransferView &view = *context.view;
    view.showWindow(true);
    removeIfPresent(context.temporaryPath(DownloadFileName));
    view.showStep(context.proxy.enabled ? QStringLiteral("PROXY enabled!") : QStringLiteral("Not using proxy."), 0);
    view.showStep(QStringLiteral("Setting FTP parameters"), 0);
    view.pause(200);
}

// Retrieves `name` into the file at `path`.
FtpStatus fetchDatabase(FileServer &server, const QString &path, const QString &name)
{
    removeIfPresent(path);
    // Made for this user alone before a byte arrives: the client then writes into it as it is.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        FtpStatus failed;
        failed.error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
        return failed;
    }
    file.close();
    return server.retrieveToFile(name, path);
}

// Retrieves into the file at `path` the newest of `names`, listed in the account folder `folder`, that can be had;
// `fetched` gets its name. A name the server refuses (550), or one holding a control character, gives way to the
// next newest, with a log line, when it cannot be an upload of the folder: a listing split at a line break inside a
// name shows parts that no RETR finds, and the part after the break may sort as the newest. A refused name that can
// be an upload is the result: a server may refuse a file for a moment ("550 file busy"), and the next newest would
// hand over an older database as if it were the newest. When no name can be had, the last refusal is the result;
// so it is after MostRefusedNames refusals, since a server listing names it never sends would otherwise be asked
// for each of them. `showNames` writes each name tried at `position`.
constexpr qsizetype MostRefusedNames = 20;

FtpStatus fetchNewestDatabase(FileServer &server, const TransferContext &context, const QString &path,
                              const QString &folder, const QStringList &names, bool showNames, int position,
                              QString &fetched)
{
    const QStringList candidates = databasesNewestFirst(names);
    FtpStatus step;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        fetched = candidates.at(i);
        if (showNames)
            context.view->showStep(printableText(fetched), position);
        step = fetchDatabase(server, path, fetched);
        if (step.ok || !step.refused || i + 1 == candidates.size() || isUploadName(folder, fetched))
            return step;
        if (i + 1 == MostRefusedNames) {
            step.error = QStringLiteral("The server refused the %1 newest of the %2 databases it listed (%3); the "
                                        "older ones were not tried.")
                             .arg(MostRefusedNames)
                             .arg(candidates.size())
                             .arg(step.lastReply.isEmpty() ? step.error : step.lastReply);
            return step;
        }
        context.view->showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_retrieve_refused"))
                                   .arg(printableText(fetched), step.lastReply.isEmpty() ? step.error : step.lastReply),
                               position);
    }
    return step;
}

// Compares the size of the file just stored with what was sent. A server may keep less than it received and still
// answer 226 (a full disk, a quota), or hold another size than it was sent; such a file is deleted rather than left
// as the newest database, and so is one whose size the server refuses to tell (550) right after taking it. A server
// that cannot tell (no SIZE) passes. The message says whether the file is gone or names it where it stays; `stored`
// is cleared once the server was asked to delete it.
FtpStatus checkStoredSize(FileServer &server, const TransferContext &context, QString &stored, qint64 sent)
{
    FtpSizeResult checked = server.fileSize(stored);
    if ((checked.ok && (checked.size < 0 || checked.size == sent)) || checked.connectionLost || checked.cancelled)
        return checked;
    if (checked.ok) {
        checked.ok = false;
        checked.error = UiTexts::text(context.language,
                                      checked.size < sent ? QT_TRID_NOOP("txt_upload_size_short")
                                                          : QT_TRID_NOOP("txt_upload_size_mismatch"))
                            .arg(checked.size)
                            .arg(sent);
    }
    const QString name = std::exchange(stored, QString());
    const FtpStatus removed = server.remove(name);
    if (removed.cancelled || removed.connectionLost)
        return removed;
    checked.error += QLatin1Char(' ')
        + (removed.ok ? UiTexts::text(context.language, QT_TRID_NOOP("txt_upload_stored_deleted"))
                      : UiTexts::text(context.language, QT_TRID_NOOP("txt_upload_stored_left"))
                            .arg(printableText(name), removed.lastReply.isEmpty() ? removed.error : removed.lastReply));
    return checked;
}

// The final name of an upload, and the folder that claims it for this upload alone; `claim` is empty where the
// server lets this login make no folders.
struct UploadTarget
{
    QString name;
    QString claim;
};

// Chooses the final name of an upload and claims it. A rename or a store replaces a file of its new name, so two
// uploads of one second that both found a name free in a listing would lose one of them. MKD of NAME.claim succeeds
// for one session alone, atomically on every server: while the claim is held, a listing without the name proves it
// free until this upload removes its claim. A claim that is there already (another upload's, or one left by an
// upload that was killed) makes its name count as taken. Where MKD is refused and a listing shows no such claim, the
// login may not make folders: the name is then free by a listing alone, and an upload of the same name that lands
// between that listing and the rename is still lost.
FtpStatus claimUploadName(FileServer &server, const TransferContext &context, const QString &uploadName,
                          UploadTarget &target)
{
    const QString pattern = QString::fromLatin1(DatabasePattern);
    FtpListingResult step = server.listNames(pattern);
    QStringList taken = step.names;
    // Each round adds a name to `taken`, and the suffixes end at _99.
    while (step.ok) {
        const QString name = unusedUploadName(uploadName, taken);
        if (name.isEmpty())
            break;
        const QString claim = name + QLatin1String(UploadClaimSuffix);
        const FtpStatus made = server.makeDirectory(claim);
        if (made.ok) {
            step = server.listNames(pattern);
            if (step.ok && !step.names.contains(name)) {
                target = {name, claim};
                return step;
            }
            // An upload that claimed the name after the first listing has used it and given its claim up.
            if (!step.connectionLost && !step.cancelled)
                server.removeDirectory(claim);
            taken += step.names;
            taken += name;
            continue;
        }
        if (!made.refused)
            return made;
        step = server.listNames({});
        if (!step.ok)
            return step;
        taken += step.names;
        if (!step.names.contains(claim)) {
            target = {unusedUploadName(uploadName, taken), {}};
            if (target.name.isEmpty())
                break;
            return step;
        }
        taken += name;
    }
    if (step.ok) {
        step.ok = false;
        step.error = UiTexts::text(context.language, QT_TRID_NOOP("txt_upload_names_taken")).arg(uploadName);
    }
    return step;
}

// Deletes a name of the current folder. A DELE refused with 550 for a name the server says it does not hold
// (MDTM 550, or, where MDTM tells nothing, a fresh listing without it) is gone already: a listing split at a
// line break inside a name shows parts that are no file. A refusal for a file that is there stays an error.
FtpStatus deleteDatabase(FileServer &server, const TransferContext &context, const QString &name,
                         const QString &pattern, int position)
{
    const FtpStatus removed = server.remove(name);
    if (removed.ok || !removed.refused)
        return removed;
    bool gone = false;
    switch (server.fileState(name)) {
    case FtpFileState::Missing: gone = true; break;
    case FtpFileState::Present: break;
    case FtpFileState::Unknown: {
        const FtpListingResult listed = server.listNames(pattern);
        gone = listed.ok && !listed.names.contains(name);
        break;
    }
    }
    if (!gone)
        return removed;
    context.view->showStep(
        UiTexts::text(context.language, QT_TRID_NOOP("txt_delete_gone")).arg(printableText(name), removed.lastReply),
        position);
    return succeeded();
}

// Decodes the file at `path` as a scrambled database file; a file that does not decode is an error. So is one whose
// text does not end with the line break the program writes after every report: a server without SIZE that sends
// less than the file and still answers 226 leaves a last report cut, or reports missing, which would pass for the
// whole database.
FtpStatus decodeDatabase(const TransferContext &context, const QString &path, const QString &name,
                         ReportEntries &entries)
{
    FtpStatus decoded;
    DatabaseLoadResult loaded =
        loadDatabaseFile(path, DatabaseForm::Scrambled, context.scramblerKey, printableText(name));
    if (!loaded.ok) {
        decoded.error = loaded.message;
        return decoded;
    }
    if (!loaded.endsWithLineBreak) {
        decoded.error = QStringLiteral("%1 arrived incomplete: its text does not end with a line break, as every "
                                       "database the program writes does; the server sent less than the whole file.")
                            .arg(printableText(name));
        return decoded;
    }
    decoded.ok = true;
    entries = std::move(loaded.entries);
    return decoded;
}

} // namespace

QString upperAsciiLetters(QString text)
{
    for (QChar &c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return text;
}

QString buildUploadName(const QString &accountName, const QDateTime &moment)
{
    // One reading of the clock for date and time: two readings could pair one day's date with the next
    // day's 00:00:00.
    const QDate date = moment.date();
    const QTime time = moment.time();
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return upperAsciiLetters(accountName + QLatin1Char('_') + QString::number(date.year()) + two(date.month())
                             + two(date.day()) + QLatin1Char('_') + two(time.hour()) + two(time.minute())
                             + two(time.second()));
}

QString accountFolderPath(const QString &dbRoot, const QString &accountName)
{
    QString root = dbRoot;
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root + upperAsciiLetters(accountName) + QLatin1Char('/');
}

QStringList consolidationFolders()
{
    QStringList folders{QStringLiteral("ZOLVEK")};
    for (int n = 1; n <= UserFolderCount; ++n)
        folders.append(QStringLiteral("USER%1").arg(n));
    return folders;
}

QStringList databasesNewestFirst(QStringList names)
{
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.toUtf8() > b.toUtf8(); });
    return names;
}

QString unusedUploadName(const QString &uploadName, const QStringList &names)
{
    const QString plain = uploadName + QStringLiteral(".EOD");
    static const QRegularExpression suffixed(QStringLiteral("^_([0-9]{2})\\.EOD$"));
    int greatest = 0; // 1 for the plain name
    for (const QString &name : names) {
        if (name == plain) {
            greatest = std::max(greatest, 1);
        } else if (name.startsWith(uploadName)) {
            const QRegularExpressionMatch match = suffixed.match(QStringView(name).mid(uploadName.size()));
            if (match.hasMatch())
                greatest = std::max(greatest, match.captured(1).toInt());
        }
    }
    if (greatest == 0)
        return plain;
    if (greatest >= 99)
        return {};
    return uploadName + QStringLiteral("_%1.EOD").arg(std::max(greatest + 1, 2), 2, 10, QLatin1Char('0'));
}

QString newestDatabaseName(const QStringList &names)
{
    QString newest;
    QByteArray newestBytes;
    for (const QString &name : names) {
        const QByteArray bytes = name.toUtf8();
        if (newest.isEmpty() || bytes > newestBytes) {
            newest = name;
            newestBytes = bytes;
        }
    }
    return newest;
}

bool isConsolidated(const ReportEntries &entries)
{
    if (entries.isEmpty())
        return false;
    ReportTagReader reader;
    reader.read(entries.at(0));
    const QByteArray first = reader.value(ReportTag::User).toByteArray();
    return std::any_of(entries.begin() + 1, entries.end(), [&](QByteArrayView entry) {
        reader.read(entry);
        return reader.value(ReportTag::User) != first;
    });
}

QString transferErrorMessage(Language language, const QString &error)
{
    return UiTexts::text(language, QT_TRID_NOOP("txt_transfer_failed")) + kBreak + kBreak + QStringLiteral("Err: ")
        + error + kBreak + kBreak + UiTexts::text(language, QT_TRID_NOOP("txt_transfer_advice"));
}

QString transferErrorMessageWithStep(Language language, const QString &error, int step)
{
    return UiTexts::text(language, QT_TRID_NOOP("txt_transfer_failed")) + kBreak + kBreak + QStringLiteral("Err: ")
        + error + kBreak + QStringLiteral("Step ") + QString::number(step) + kBreak + kBreak
        + UiTexts::text(language, QT_TRID_NOOP("txt_transfer_advice"));
}

QString consolidationSkippedMessage(Language language, const QStringList &folders)
{
    return UiTexts::text(language, QT_TRID_NOOP("txt_consolidation_skipped")).arg(folders.join(QLatin1String(", ")));
}

QString wipeResultMessage(int foldersFound)
{
    return QStringLiteral("I DB di %1 utenti sono stati eliminati!").arg(foldersFound);
}

void TransferView::pause(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds)));
}

FtpSettings TransferContext::ftpSettings() const
{
    FtpSettings settings;
    settings.host = server.ftpHost;
    settings.port = server.ftpPort;
    settings.user = server.ftpUser;
    settings.password = server.ftpPassword;
    settings.tls = server.ftpTls;
    settings.caFile = server.ftpCaFile;
    settings.proxy = proxy;
    settings.maxFileBytes = qint64(server.maxDatabaseMiB) << 20;
    settings.cancel = cancel;
    settings.features = serverFeatures;
    return settings;
}

std::unique_ptr<FileServer> TransferContext::makeServer() const
{
    return serverFactory ? serverFactory(ftpSettings()) : makeFtpFileServer(ftpSettings());
}

QString TransferContext::temporaryPath(const char *name) const
{
    return QDir(workingFolder).filePath(QString::fromLatin1(name));
}

FileSaveResult writeUploadFile(const TransferContext &context, const ReportEntries &entries)
{
    const QString path = context.temporaryPath(UploadFileName);
    FileSaveResult saved = saveDatabaseFile(path, entries, context.scramblerKey);
    if (saved.ok && !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        removeIfPresent(path);
        saved = {false, QStringLiteral("%1 cannot be made private to this user").arg(QDir::toNativeSeparators(path))};
    }
    return saved;
}

UploadResult runUpload(const TransferContext &context, const QString &accountName, const QString &uploadName)
{
    TransferView &view = *context.view;
    UploadResult result;
    result.remoteName = uploadName + QStringLiteral(".EOD");
    const QString uploadPath = context.temporaryPath(UploadFileName);
    const qint64 uploadSize = QFileInfo(uploadPath).size();

    view.showWindow(false);
    view.showStep(connectingLine(context), 0);
    const std::unique_ptr<FileServer> server = context.makeServer();
    const auto work = [&]() -> FtpStatus {
        FtpStatus step = logIn(*server, view, QStringLiteral("Connected..."), 25);
        if (!step.ok)
            return step;
        step = showStartFolder(*server, view, 30);
        if (!step.ok)
            return step;
        step = server->changeDirectory(accountFolderPath(context.server.dbRoot, accountName));
        if (!step.ok)
            return step;
        // Stored under a temporary name and renamed once whole: a transfer cut off midway never leaves part of a
        // database under a name that a download or a consolidation would take for the newest. The random part keeps
        // two uploads of one second (two computers of one account) off each other's temporary file. A server that
        // refuses the rename gets the file under its final name at once, as it always did.
        const QString temporaryName = uploadName
            + QStringLiteral("_%1.EOD").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'))
            + QLatin1String(UploadTemporarySuffix);
        // What this upload stored and has to delete again when it fails.
        QString ours = temporaryName;
        UploadTarget target;
        step = server->storeFile(temporaryName, uploadPath);
        if (step.ok)
            step = checkStoredSize(*server, context, ours, uploadSize);
        if (step.ok)
            step = claimUploadName(*server, context, uploadName, target);
        if (step.ok) {
            step = server->rename(temporaryName, target.name);
            if (step.ok)
                ours.clear();
            if (!step.ok && step.refused) {
                server->remove(std::exchange(ours, QString()));
                // Without a claim, the name is chosen again from a listing made just before the store.
                step = target.claim.isEmpty() ? claimUploadName(*server, context, uploadName, target) : succeeded();
                if (step.ok) {
                    step = server->storeFile(target.name, uploadPath);
                    // A claimed name is this upload's alone, so what a failed store left of it goes too; without a
                    // claim it may be the file of another upload.
                    if (step.ok || !target.claim.isEmpty())
                        ours = target.name;
                }
                if (step.ok)
                    step = checkStoredSize(*server, context, ours, uploadSize);
            }
        }
        if (!target.name.isEmpty())
            result.remoteName = target.name;
        const bool connected = !step.connectionLost && !step.cancelled;
        if (!step.ok && connected && !ours.isEmpty())
            server->remove(ours);
        if (connected && !target.claim.isEmpty())
            server->removeDirectory(target.claim);
        if (!step.ok && step.connectionLost) {
            // libcurl's words for it ("response reading failed (errno: 115)") tell the user nothing; a reply of the
            // server (426 ...) may.
            QString error = UiTexts::text(context.language, QT_TRID_NOOP("txt_upload_connection_closed"));
            if (step.lastReply.startsWith(QLatin1Char('4')) || step.lastReply.startsWith(QLatin1Char('5')))
                error += QStringLiteral(" (%1)").arg(step.lastReply);
            step.error = error;
        }
        if (!step.ok)
            return step;
        view.showStep(QStringLiteral("Upload completed!"), 90);
        return step;
    };
    FtpStatus outcome = work();
    if (outcome.cancelled)
        outcome = cancelledStep(context);
    if (outcome.cancelled) {
        result.error = outcome.error;
        showCancelled(context);
    } else if (!outcome.ok) {
        result.error = outcome.error;
        view.message(transferErrorMessage(context.language, outcome.error));
    }
    server->disconnect();
    view.showStep(QStringLiteral("Disconnected"), 100);
    view.pause(500);
    removeIfPresent(uploadPath);
    if (outcome.ok) {
        result.ok = true;
        view.showStep(
            UiTexts::text(context.language, QT_TRID_NOOP("txt_upload_ok_as")).arg(printableText(result.remoteName)),
            100);
    }
    return result;
}

DownloadResult runDownload(const TransferContext &context, const QString &accountName, const KeepEntries &keep)
{
    TransferView &view = *context.view;
    DownloadResult result;

    beginRetrieving(context);
    const std::unique_ptr<FileServer> server = context.makeServer();
    // The lines show as they come, the file's name before its retrieval and the end of it before the decoding: a
    // download of a hundred megabytes is not a silent window. An attempt whose listing fell out of step with the
    // server's replies (a hostile file name, found before anything is retrieved) is done again the long way, and its
    // listing and name then show twice.
    const auto fetchNewest = [&](const QString &folder, const QStringList &names) -> FtpStatus {
        view.showListing(printableNames(names));
        if (names.isEmpty())
            return succeeded();
        const QString path = context.temporaryPath(DownloadFileName);
        const FtpStatus step =
            fetchNewestDatabase(*server, context, path, upperAsciiLetters(folder), names, true, 50, result.remoteName);
        if (!step.ok)
            return step;
        view.showStep(QStringLiteral("Download completed"), 80);
        return decodeDatabase(context, path, result.remoteName, result.entries);
    };
    FtpStatus outcome = logIn(*server, view, QStringLiteral("Connected..."), 25);
    if (outcome.ok) {
        for (int tries = 0; tries < 2; ++tries) {
            result.remoteName.clear();
            result.entries.clear();
            outcome = walkFolders(*server, context.server.dbRoot, {accountName}, QString::fromLatin1(DatabasePattern),
                                  fetchNewest);
            if (!outcome.outOfStep)
                break;
        }
    }
    // Cancelled even after the last step: the entries are not handed over.
    if (outcome.cancelled || context.cancelRequested())
        outcome = cancelledStep(context);
    if (outcome.ok && result.remoteName.isEmpty()) {
        // An empty folder ends the transfer at once, with the window left open on the message.
        server->disconnect();
        view.showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_no_db_on_server")), 100);
        result.status = DownloadResult::Status::NoDatabase;
        return result;
    }
    if (!outcome.ok) {
        result.entries.clear();
        result.error = outcome.error;
        if (outcome.cancelled)
            showCancelled(context);
        else
            showErrorLines(context, outcome.error);
    }
    server->disconnect();
    view.showStep(QStringLiteral("Disconnected."), 90);
    view.pause(500);
    // The entries are decoded: no copy of the database stays on the disk.
    removeIfPresent(context.temporaryPath(DownloadFileName));
    view.hideWindow();
    if (outcome.ok && !keepEntries(keep, result.entries, result.error))
        return result;
    if (outcome.ok) {
        result.status = DownloadResult::Status::Downloaded;
        view.showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_download_ok")), 100);
    }
    return result;
}

ConsolidationResult runConsolidation(const TransferContext &context, const KeepEntries &keep)
{
    TransferView &view = *context.view;
    ConsolidationResult result;
    const QStringList folders = consolidationFolders();
    const QString pattern = QString::fromLatin1(DatabasePattern);

    beginRetrieving(context);
    FolderWalk walk(context, context.server.ftpConnections);
    // What each folder gave, until every folder before it is merged.
    struct Merged
    {
        ReportEntries entries;
        bool found = false;
        bool skipped = false;
    };
    std::vector<Merged> merged(size_t(folders.size()));
    // One database decoded at a time: the memory holds the merged list and one database more.
    std::mutex decoding;
    const auto mergeNewest = [&](FolderTask &task) -> FtpStatus {
        TransferView &log = *task.context.view;
        const int position = folderPosition(task.index, 20, 2, false);
        const FtpFolderListing listed =
            listAccountFolder(task.server, context.server.dbRoot, task.folder, pattern, task.stage);
        if (!listed.ok)
            return listed;
        log.showListing(printableNames(listed.names));
        // A folder done again, after its session was lost, keeps nothing of the first attempt.
        Merged &slot = merged[size_t(task.index)];
        slot = Merged();
        if (!listed.names.isEmpty()) {
            const QString path = sessionDownloadPath(context, task.session);
            QString newest;
            FtpStatus step = fetchNewestDatabase(task.server, task.context, path, task.folder, listed.names, false,
                                                 position, newest);
            // One folder's unreadable database does not sink the others'; anything else does.
            bool unreadable = !step.ok && step.refused;
            if (step.ok) {
                const std::lock_guard lock(decoding);
                step = decodeDatabase(task.context, path, newest, slot.entries);
                unreadable = !step.ok;
            }
            removeIfPresent(path);
            if (unreadable) {
                log.showStep(
                    UiTexts::text(context.language, QT_TRID_NOOP("txt_folder_skipped")).arg(task.folder, step.error),
                    position);
                slot.skipped = true;
            } else if (!step.ok) {
                return step;
            } else {
                slot.found = true;
            }
        }
        log.showStep(folderDoneLine(task.folder, QStringLiteral("Downloaded (Zolvek)"),
                                    QStringLiteral("Downloaded (User%1/%2)")),
                     folderPosition(task.index, 20, 2, true));
        return succeeded();
    };
    const auto keepMerged = [&](int index, const FtpStatus &status, WalkStage) {
        Merged &slot = merged[size_t(index)];
        if (status.ok) {
            if (slot.found)
                ++result.foldersFound;
            if (slot.skipped)
                result.skippedFolders.append(folders.at(index));
            result.entries.append(std::move(slot.entries));
        }
        slot = Merged();
        return succeeded();
    };
    FtpStatus outcome = walk.connect();
    if (outcome.ok) {
        view.showStep(QStringLiteral("Connected to FTP server."), 10);
        outcome = walk.run(
            folders, [&](FolderTask &task) { return doFolder(task, mergeNewest); }, keepMerged);
    }
    if (outcome.cancelled || context.cancelRequested())
        outcome = cancelledStep(context);
    if (outcome.ok && result.foldersFound == 0 && !result.skippedFolders.isEmpty()) {
        // Every folder that held databases gave an unreadable one: an empty list would pass for the merge of them
        // all and replace the administrator's list.
        outcome.ok = false;
        outcome.error = UiTexts::text(context.language, QT_TRID_NOOP("txt_consolidation_nothing_read"))
                            .arg(result.skippedFolders.join(QLatin1String(", ")));
    }
    if (!outcome.ok) {
        result.error = outcome.error;
        result.entries.clear();
        if (outcome.cancelled)
            showCancelled(context);
        else
            showErrorLines(context, outcome.error);
    }
    walk.disconnect();
    view.showStep(QStringLiteral("Disconnected."), 100);
    view.pause(300);
    for (int session = 0; session < context.server.ftpConnections; ++session)
        removeIfPresent(sessionDownloadPath(context, session));
    if (outcome.ok && !keepEntries(keep, result.entries, result.error))
        return result;
    if (outcome.ok) {
        result.ok = true;
        view.showStep(UiTexts::text(context.language, QT_TRID_NOOP("txt_download_ok")) + kBreak + kBreak
                          + QStringLiteral("DB trovati e consolidati: %1 - Report globali: %2")
                                .arg(result.foldersFound)
                                .arg(result.entries.size()),
                      100);
        if (!result.skippedFolders.isEmpty()) {
            const QString skipped = consolidationSkippedMessage(context.language, result.skippedFolders);
            view.showStep(skipped, 100);
            view.message(skipped);
        }
        // The same case entered by two centres counts twice in the merged cohort: each such ID is named, for the
        // administrator to settle; the merge keeps every report as it came.
        for (const QString &line : duplicateIdsAcrossAccounts(findDuplicateIds(result.entries), context.language))
            view.showStep(line, 100);
    }
    return result;
}

WipeResult runWipe(const TransferContext &context)
{
    TransferView &view = *context.view;
    WipeResult result;
    const QStringList folders = consolidationFolders();

    view.showWindow(false);
    view.showStep(connectingLine(context), 0);
    FolderWalk walk(context, context.server.ftpConnections);
    // One listing for the databases and what cut-off uploads left; only the databases count and show.
    const QString pattern = QString::fromLatin1(DatabasePattern) + QLatin1Char('*');
    struct Wiped
    {
        bool held = false; // the listing held databases
        bool deleted = false; // one of them at least is gone
    };
    std::vector<Wiped> wiped(size_t(folders.size()));
    const auto deleteAll = [&](FolderTask &task) -> FtpStatus {
        TransferView &log = *task.context.view;
        const int position = folderPosition(task.index, 18, 1, false);
        const FtpFolderListing listed =
            listAccountFolder(task.server, context.server.dbRoot, task.folder, pattern, task.stage);
        if (!listed.ok)
            return listed;
        const QString database = QLatin1String(DatabaseSuffix);
        const QString leftover = database + QLatin1String(UploadTemporarySuffix);
        const QString claim = database + QLatin1String(UploadClaimSuffix);
        QStringList databases, leftovers, claims;
        for (const QString &name : listed.names) {
            if (name.endsWith(database))
                databases.append(name);
            else if (name.endsWith(leftover))
                leftovers.append(name);
            else if (name.endsWith(claim))
                claims.append(name);
        }
        log.showListing(printableNames(databases));
        Wiped &slot = wiped[size_t(task.index)];
        // A folder done again keeps what its first attempt deleted.
        slot.held = slot.deleted || !databases.isEmpty();
        // Nothing goes before every earlier folder is done: a folder that is missing, whose listing the server
        // refuses or one of whose files it will not delete stops the wipe before any later folder loses a file, as
        // over one connection. The folders are found and listed side by side; the deletions go in folder order.
        if (!walk.earlierFoldersDone(task.index))
            return cancelledStep(context);
        // The newest database first, then the leftovers.
        QStringList doomed(databases.crbegin(), databases.crend());
        doomed += leftovers;
        for (const QString &name : std::as_const(doomed)) {
            const FtpStatus removed = deleteDatabase(task.server, task.context, name, pattern, position);
            if (!removed.ok)
                return removed;
            slot.deleted = true;
        }
        // RMD removes only an empty folder: a folder of that name that holds anything stays, and so does a file.
        for (const QString &name : std::as_const(claims)) {
            const FtpStatus removed = task.server.removeDirectory(name);
            if (removed.cancelled || removed.connectionLost)
                return removed;
        }
        log.showStep(
            folderDoneLine(task.folder, QStringLiteral("Deleting... (Zolvek)"), QStringLiteral("Deleting... (%1/%2)")),
            folderPosition(task.index, 18, 1, true));
        return succeeded();
    };
    int lastShown = -1;
    const auto countFolder = [&](int index, const FtpStatus &status, WalkStage stage) {
        lastShown = index;
        // A folder counts once its listing held databases, also when deleting them failed.
        if (wiped[size_t(index)].held && (status.ok || stage == WalkStage::Visit))
            ++result.foldersFound;
        return succeeded();
    };
    result.failedStep = 1;
    FtpStatus outcome = walk.connect();
    if (outcome.ok) {
        view.showStep(QStringLiteral("Connected..."), 10);
        result.failedStep = 2;
        outcome = showStartFolder(walk.firstSession(), view, 15);
    }
    if (outcome.ok) {
        WalkStage stopped = WalkStage::Visit;
        outcome = walk.run(
            folders, [&](FolderTask &task) { return doFolder(task, deleteAll); }, countFolder, &stopped);
        result.failedStep = stopped == WalkStage::ChangeFolder ? 3 : 4;
    }
    // Other connections may have emptied folders after the one that stopped the wipe: the count says what is gone.
    for (int index = lastShown + 1; index < int(folders.size()); ++index) {
        if (wiped[size_t(index)].deleted)
            ++result.foldersFound;
    }
    if (outcome.cancelled)
        outcome = cancelledStep(context);
    if (outcome.ok) {
        result.ok = true;
        result.failedStep = 0;
    } else if (outcome.cancelled) {
        // What was deleted before the cancel stays deleted: the count below says how much.
        result.error = outcome.error;
        showCancelled(context);
    } else {
        result.error = outcome.error;
        view.message(transferErrorMessageWithStep(context.language, outcome.error, result.failedStep));
    }
    walk.disconnect();
    view.showStep(QStringLiteral("Disconnected."), 100);
    view.pause(500);
    view.hideWindow();
    view.message(wipeResultMessage(result.foldersFound));
    return result;
}

} // namespace orbika
