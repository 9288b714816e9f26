#include "sync/FolderWalk.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

namespace orbika {

void FolderLog::showStep(const QString &text, int position)
{
    m_events.append({text, position, {}});
}

void FolderLog::showListing(const QStringList &names)
{
    // A listing may hold a hundred thousand names: one text holds them in half the memory of a list of texts.
    const QChar separator(u'\n');
    const bool joinable =
        std::none_of(names.cbegin(), names.cend(), [&](const QString &name) { return name.contains(separator); });
    if (joinable)
        m_events.append({names.join(separator), -1, {}, int(names.size())});
    else
        m_events.append({{}, -1, names, int(names.size())});
}

void FolderLog::replay(TransferView &view) const
{
    for (const Event &event : m_events) {
        if (event.position >= 0)
            view.showStep(event.text, event.position);
        else if (event.names.size() == event.count)
            view.showListing(event.names);
        else
            view.showListing(event.text.split(QChar(u'\n')));
    }
}

namespace {

// How long a session after the first may take to open a connection, be greeted and log in, and to open a data
// connection: a proxy or server past its limit may accept a connection and never serve it while the other sessions
// hold theirs. The first session, the one a walk over one connection uses, keeps the transfer's own time-out.
constexpr int kExtraSessionConnectMs = 5000;

} // namespace

FolderWalk::FolderWalk(const TransferContext &context, int connections)
    : m_context(context)
    , m_view(context.view)
    , m_connections(std::clamp(connections, 1, 16))
    , m_stop(std::make_shared<std::atomic<bool>>(false))
    , m_cancel(context.cancel)
{
    // Over several connections every session stops on a flag of its own, set when the user cancels, when a
    // folder's failure makes the work of the others useless, and for a session whose login is not needed any more.
    // The work sees the walk's own flag. One connection works on the calling thread, folder by folder, and stops on
    // the transfer's own flag.
    if (m_connections > 1)
        m_context.cancel = m_stop;
    if (!m_context.serverFeatures)
        m_context.serverFeatures = std::make_shared<FtpServerFeatures>();
    // One folder a session past the last one shown: each session holds the log of one folder at most.
    m_ahead = m_connections;
    m_sessions.resize(size_t(m_connections));
    if (m_connections == 1) {
        m_sessions.front().server = m_context.makeServer();
    } else {
        for (size_t index = 0; index < m_sessions.size(); ++index) {
            Session &session = m_sessions[index];
            session.abandon = std::make_shared<std::atomic<bool>>(false);
            FtpSettings settings = m_context.ftpSettings();
            settings.cancel = session.abandon;
            if (index > 0)
                settings.connectTimeoutMs = std::min(settings.connectTimeoutMs, kExtraSessionConnectMs);
            session.server = m_context.serverFactory ? m_context.serverFactory(settings) : makeFtpFileServer(settings);
        }
    }
    if (context.cancel && m_connections > 1) {
        m_cancelRelay = std::thread([this, cancel = context.cancel] {
            std::unique_lock lock(m_mutex);
            while (!m_closing) {
                if (cancel->load()) {
                    stopAll();
                    m_changed.notify_all();
                }
                m_changed.wait_for(lock, std::chrono::milliseconds(20));
            }
        });
    }
}

FolderWalk::~FolderWalk()
{
    disconnect();
}

void FolderWalk::stopAll()
{
    m_stop->store(true);
    for (Session &session : m_sessions) {
        if (session.abandon)
            session.abandon->store(true);
    }
}

FtpStatus FolderWalk::connect()
{
    FtpStatus connected = m_sessions.front().server->connect();
    if (!connected.ok)
        return connected;
    if (m_connections == 1)
        return connected;
    std::lock_guard lock(m_mutex);
    m_active = m_connections;
    m_working = 1;
    m_sessions.front().loggedIn = true;
    for (int session = 0; session < m_connections; ++session)
        m_sessions[size_t(session)].thread = std::thread([this, session] { serve(session); });
    return connected;
}

bool FolderWalk::sessionLost(const FtpStatus &status, bool waited)
{
    if (status.ok || status.cancelled)
        return false;
    // 421: the server closes the session, for a limit of sessions or one left idle, whatever the command was.
    if (status.lastReply.startsWith(QLatin1String("421")))
        return true;
    // A session closed while it waited for earlier folders, which it only finds when it goes on; a dropped data
    // connection (426) is the folder's own fault.
    if (waited && status.connectionLost && !status.lastReply.startsWith(QLatin1String("426")))
        return true;
    // A connection or tunnel that does not open in time while the other sessions hold theirs, as past a proxy's
    // limit of clients; one that is refused outright is refused to every session alike.
    return status.error.startsWith(QLatin1String("Proxy CONNECT aborted due to timeout"))
        || status.error.startsWith(QLatin1String("Connection time-out"))
        || status.error.startsWith(QLatin1String("Connection timed out after"))
        || status.error.startsWith(QLatin1String("Connection timeout after"));
}

void FolderWalk::giveBack(int index)
{
    Outcome &outcome = m_outcomes[size_t(index)];
    outcome = Outcome();
    m_returned.insert(index);
    m_changed.notify_all();
}

int FolderWalk::takeFolder(std::unique_lock<std::mutex> &lock, bool &waited)
{
    const auto ready = [this] {
        return m_finished || m_stop->load()
            || (m_running && (!m_returned.empty() || m_next >= m_limit || m_next < m_shown + m_ahead));
    };
    waited = !ready();
    m_changed.wait(lock, ready);
    if (m_finished || m_stop->load())
        return -1;
    // A folder given back that a failure before it made useless is not done again.
    m_returned.erase(m_returned.lower_bound(m_limit), m_returned.end());
    if (!m_returned.empty()) {
        const int index = *m_returned.begin();
        m_returned.erase(m_returned.begin());
        return index;
    }
    return m_next < m_limit ? m_next++ : -1;
}

void FolderWalk::serve(int session)
{
    Session &own = m_sessions[size_t(session)];
    FileServer &server = *own.server;
    if (session > 0) {
        // A session the server does not let in (421, a limit per user or address) leaves the work to the others.
        const FtpStatus connected = server.connect();
        std::lock_guard lock(m_mutex);
        if (!connected.ok || m_finished || m_stop->load()) {
            --m_active;
            m_changed.notify_all();
            return;
        }
        own.loggedIn = true;
        ++m_working;
        m_changed.notify_all();
    }
    const auto leave = [&] {
        own.loggedIn = false;
        --m_active;
        --m_working;
        m_changed.notify_all();
    };
    int retriedAlone = -1; // the folder this session did again as the last working one
    bool sat = false; // the session sat idle, waiting, since it last used its connection
    int redo = -1; // the folder to do again at once, after logging in again
    for (;;) {
        int index = std::exchange(redo, -1);
        if (index < 0) {
            bool waitedForIt = false;
            std::unique_lock lock(m_mutex);
            index = takeFolder(lock, waitedForIt);
            sat = sat || waitedForIt;
            if (index < 0) {
                leave();
                return;
            }
        }
        Outcome &outcome = m_outcomes[size_t(index)];
        FolderTask task{server, session, index, m_folders->at(index), m_context};
        task.context.view = &outcome.log;
        FtpStatus status;
        try {
            status = (*m_work)(task);
        } catch (const std::bad_alloc &) {
            status.error = QStringLiteral("There is not enough memory to finish the transfer.");
        } catch (...) {
            status.error = QStringLiteral("The transfer stopped on an unexpected error.");
        }
        std::unique_lock lock(m_mutex);
        bool lost = false; // the session could not log in again
        if (outcome.yielded) {
            // Nothing of it was changed yet; an earlier folder given back goes first.
            giveBack(index);
            sat = true;
            continue;
        }
        const bool idled = sat || outcome.waited;
        sat = false;
        if (!m_stop->load() && sessionLost(status, idled) && retriedAlone != index) {
            const bool alone = m_working == 1;
            if (!alone && !idled) {
                giveBack(index);
                leave();
                lock.unlock();
                server.disconnect();
                return;
            }
            // Closed for idling, or the last session that works: it logs in again and does the folder again. The
            // folder stays its own meanwhile, so that the attempt can stand if the server does not take it back.
            if (alone)
                retriedAlone = index;
            own.loggedIn = false;
            lock.unlock();
            server.disconnect();
            const FtpStatus again = server.connect();
            lock.lock();
            own.loggedIn = again.ok;
            if (m_finished || m_stop->load()) {
                leave();
                return;
            }
            if (again.ok) {
                outcome = Outcome();
                redo = index;
                continue;
            }
            if (m_working > 1 && sessionLost(again, false)) {
                // Refused for capacity again: the others do the folder.
                giveBack(index);
                leave();
                return;
            }
            // The server does not take the session back (it is gone, or this was the last session): the attempt
            // stands, as over one connection, and the session leaves once it is recorded.
            lost = true;
        }
        outcome.status = std::move(status);
        outcome.stage = task.stage;
        outcome.ready = true;
        if (!outcome.status.ok) {
            // The walk ends at this folder or before it: no later one is worth starting.
            m_limit = std::min(m_limit, index + 1);
            if (m_firstFailure < 0 || index < m_firstFailure)
                m_firstFailure = index;
        }
        m_changed.notify_all();
        if (lost) {
            leave();
            return;
        }
    }
}

FtpStatus FolderWalk::runInTurn(const QStringList &folders, const Work &work, const Done &done, WalkStage *stopped)
{
    m_reached = std::vector<bool>(size_t(folders.size()), true);
    for (int index = 0; index < int(folders.size()); ++index) {
        FolderLog log;
        FolderTask task{*m_sessions.front().server, 0, index, folders.at(index), m_context};
        task.context.view = &log;
        const FtpStatus status = work(task);
        log.replay(*m_view);
        const FtpStatus kept = done(index, status, task.stage);
        if (!status.ok) {
            if (stopped)
                *stopped = task.stage;
            return status;
        }
        if (!kept.ok)
            return kept;
    }
    FtpStatus result;
    result.ok = true;
    return result;
}

bool FolderWalk::earlierFoldersDone(int index)
{
    if (m_connections == 1)
        return true;
    std::unique_lock lock(m_mutex);
    m_reached[size_t(index)] = true;
    Outcome &own = m_outcomes[size_t(index)];
    const auto earlierDone = [&] {
        return std::all_of(m_outcomes.cbegin(), m_outcomes.cbegin() + index,
                           [](const Outcome &outcome) { return outcome.ready; });
    };
    const auto earlierFailed = [&] { return m_firstFailure >= 0 && m_firstFailure < index; };
    const auto stopped = [&] { return earlierDone() || earlierFailed() || m_stop->load() || m_finished; };
    // An earlier folder given back while every session waits would never be done: this one gives its own back.
    const auto earlierReturned = [&] { return !m_returned.empty() && *m_returned.begin() < index; };
    if (!stopped()) {
        own.waited = true;
        m_changed.wait(lock, [&] { return stopped() || earlierReturned(); });
    }
    if (!stopped()) {
        own.yielded = true;
        return false;
    }
    return earlierDone() && !earlierFailed() && !m_stop->load();
}

FtpStatus FolderWalk::run(const QStringList &folders, const Work &work, const Done &done, WalkStage *stopped)
{
    if (m_connections == 1)
        return runInTurn(folders, work, done, stopped);
    {
        std::lock_guard lock(m_mutex);
        m_folders = &folders;
        m_work = &work;
        m_outcomes = std::vector<Outcome>(size_t(folders.size()));
        m_reached = std::vector<bool>(size_t(folders.size()), false);
        m_next = 0;
        m_limit = int(folders.size());
        m_running = true;
    }
    m_changed.notify_all();

    const auto cancelled = [] {
        FtpStatus result;
        result.cancelled = true;
        result.error = QStringLiteral("The transfer was cancelled.");
        return result;
    };
    FtpStatus result;
    result.ok = true;
    for (int index = 0; index < int(folders.size()); ++index) {
        std::unique_lock lock(m_mutex);
        Outcome &outcome = m_outcomes[size_t(index)];
        m_changed.wait(lock, [&] { return outcome.ready || m_stop->load() || m_active == 0; });
        m_shown = index + 1;
        m_changed.notify_all();
        // A cancel the relay has not passed on yet counts too: over one connection the next folder's first command
        // would see it, however far the other sessions have come.
        if (m_stop->load() || (m_cancel && m_cancel->load())) {
            // Over one connection the folder the cancel cuts into still shows what it did, and is counted with it:
            // so it is here, once its session has stopped.
            stopAll();
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return outcome.ready || m_active == 0; });
            if (outcome.ready) {
                lock.unlock();
                outcome.log.replay(*m_view);
                done(index, outcome.status, outcome.stage);
            }
            result = cancelled();
            break;
        }
        if (!outcome.ready) {
            result.ok = false;
            result.error = QStringLiteral("The transfer stopped on an unexpected error.");
            break;
        }
        lock.unlock();
        outcome.log.replay(*m_view);
        const FtpStatus kept = done(index, outcome.status, outcome.stage);
        if (!outcome.status.ok) {
            if (stopped)
                *stopped = outcome.stage;
            result = outcome.status;
            break;
        }
        if (!kept.ok) {
            result = kept;
            break;
        }
        // What was shown is not needed any more.
        outcome.log = FolderLog();
    }
    {
        std::lock_guard lock(m_mutex);
        if (!result.ok)
            stopAll();
        m_finished = true;
        // Every folder is done: a session still logging in (a server that never greets it) does not hold the end.
        for (Session &session : m_sessions) {
            if (!session.loggedIn && session.abandon)
                session.abandon->store(true);
        }
    }
    m_changed.notify_all();
    for (Session &session : m_sessions) {
        if (session.thread.joinable())
            session.thread.join();
    }
    return result;
}

void FolderWalk::disconnect()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_closing = true;
    }
    m_changed.notify_all();
    for (Session &session : m_sessions) {
        if (session.thread.joinable())
            session.thread.join();
    }
    if (m_cancelRelay.joinable())
        m_cancelRelay.join();
    // Each QUIT waits for its reply: the sessions end side by side, not one round trip after the other.
    std::vector<std::thread> quitting;
    for (size_t session = 1; session < m_sessions.size(); ++session)
        quitting.emplace_back([server = m_sessions[session].server.get()] { server->disconnect(); });
    m_sessions.front().server->disconnect();
    for (std::thread &thread : quitting)
        thread.join();
}

} // namespace orbika
