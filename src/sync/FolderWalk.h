#pragma once

#include "sync/ServerTransfers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace orbika {

// Where a walk over account folders stopped.
enum class WalkStage { ChangeFolder, Listing, Visit };

// What the work in one folder shows, kept until every folder before it is done and then shown in its order.
class FolderLog : public TransferView
{
public:
    void showStep(const QString &text, int position) override;
    void showListing(const QStringList &names) override;
    void pause(int milliseconds) override { Q_UNUSED(milliseconds); }
    // Shows what was kept on `view`, in the order it came.
    void replay(TransferView &view) const;

private:
    struct Event
    {
        QString text; // a step's text, or a listing's names one a line
        int position = -1; // -1: a listing
        QStringList names; // a listing with a name holding a line break
        int count = 0; // the names of a listing
    };
    QList<Event> m_events;
};

// One folder's work as a session runs it.
struct FolderTask
{
    FileServer &server;
    int session = 0; // 0 for the first session
    int index = 0; // the folder's place in the walk
    QString folder;
    // The transfer's context with the folder's own log as its view.
    TransferContext context;
    // Where the work stopped, when it fails.
    WalkStage stage = WalkStage::Visit;
};

// The account folders of the consolidation and the wipe, worked on over up to `connections` control connections at
// once, each on its own thread, and handed back in folder order on the calling thread: whatever the number of
// connections, the log, the results and the error are those of a walk over one connection. The first session is the
// one the transfer logs in with; the others log in once it has, and a server that refuses some of them (a limit of
// connections per user or per address) leaves the walk with those it accepted.
//
// Folders are handed out in their order, each to the next session that is free, and no more new ones than there
// are sessions past the last folder shown, so that each session holds one folder's log at most; after a folder fails,
// no session takes a later one, so every folder before the first failure is done whatever happens after it. One
// connection works through the folders in turn on the calling thread, as a transfer always did.
//
// Having several sessions has faults of its own, which one connection never meets: a server or proxy that lets in
// fewer sessions than asked (421 at or after the login, a connection or tunnel that never opens while the others
// hold theirs) and a server that closes a session left idle while earlier folders were done. Such a session gives
// its folder back, to be done again from the start by a session that still works, and leaves; one closed while it
// waited for earlier folders logs in again first. The last working session never gives a folder up: it logs in again
// and does it once more, and a second failure is the folder's own. Sessions still logging in when every folder is done
// are given up.
class FolderWalk
{
public:
    FolderWalk(const TransferContext &context, int connections);
    ~FolderWalk();
    FolderWalk(const FolderWalk &) = delete;
    FolderWalk &operator=(const FolderWalk &) = delete;

    // Logs in the first session; once it is in, the others log in meanwhile.
    FtpStatus connect();
    FileServer &firstSession() { return *m_sessions.front().server; }

    using Work = std::function<FtpStatus(FolderTask &task)>;
    // Called in folder order on the calling thread once a folder's log has been shown, also for the folder that
    // failed; a result that is not ok stops the walk with it.
    using Done = std::function<FtpStatus(int index, const FtpStatus &status, WalkStage stage)>;
    // Runs `work` on every folder, in sessions; the first failure in folder order is the result, `stopped` gets
    // its stage. A cancel of the transfer stops every session at once.
    FtpStatus run(const QStringList &folders, const Work &work, const Done &done, WalkStage *stopped = nullptr);

    // For work that must not act on a folder before every earlier folder is done: waits until every earlier one
    // has ended well (true), or one of them failed or the walk stopped (false). A folder that fails halfway, as a
    // refused delete does, then leaves every later one as it was, as over one connection.
    bool earlierFoldersDone(int index);

    // Ends every session (QUIT); safe to call twice.
    void disconnect();

private:
    struct Session
    {
        std::unique_ptr<FileServer> server;
        std::thread thread;
        // Set to end this session's operation at once: by a stop of the walk, or once its login is not needed.
        std::shared_ptr<std::atomic<bool>> abandon;
        bool loggedIn = false;
    };
    struct Outcome
    {
        bool ready = false;
        FtpStatus status;
        WalkStage stage = WalkStage::Visit;
        FolderLog log;
        bool waited = false; // its session waited in earlierFoldersDone()
        bool yielded = false; // ... and gave it back for an earlier folder given back meanwhile
    };

    void serve(int session);
    // The next folder for a session, -1 when it has none to do; with m_mutex held. `waited`: it had to wait for it.
    int takeFolder(std::unique_lock<std::mutex> &lock, bool &waited);
    // Gives the folder back to be done again from the start; with m_mutex held.
    void giveBack(int index);
    // Whether `status` failed because the session was refused or closed, not because of the folder; `waited`: after
    // its session sat idle, waiting for a folder or in earlierFoldersDone().
    static bool sessionLost(const FtpStatus &status, bool waited);
    // Sets the stop flag and ends every session's operation at once.
    void stopAll();
    // The walk over one connection: each folder in turn, on the calling thread.
    FtpStatus runInTurn(const QStringList &folders, const Work &work, const Done &done, WalkStage *stopped);

    TransferContext m_context;
    TransferView *m_view = nullptr;
    int m_connections = 1;
    std::shared_ptr<std::atomic<bool>> m_stop;
    std::shared_ptr<std::atomic<bool>> m_cancel; // the transfer's own flag, when it has one
    std::vector<Session> m_sessions;
    std::thread m_cancelRelay;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_running = false; // run() has handed out the work
    bool m_finished = false; // no more folders are handed out
    bool m_closing = false;
    const QStringList *m_folders = nullptr;
    const Work *m_work = nullptr;
    int m_next = 0; // the next folder to hand out
    int m_limit = 0; // no folder from here on is handed out
    int m_active = 0; // sessions that may still take folders
    std::vector<Outcome> m_outcomes;
    std::vector<bool> m_reached;
    int m_firstFailure = -1; // the first folder known to have failed
    int m_working = 0; // logged-in sessions that may still take folders
    int m_shown = 0; // the first folder not yet shown
    int m_ahead = 0; // new folders are handed out up to this many past m_shown
    std::set<int> m_returned; // folders given back, done again before any new one
};

} // namespace orbika
