#include "sync/FolderWalk.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace orbika {

void FolderLog::showStep(const QString &text, int position)
{
    m_events.append({text, position, {}});
}

void FolderLog::showListing(const QStringList &names)
{
    m_events.append({{}, -1, names});
}

void FolderLog::replay(TransferView &view) const
{
    for (const Event &event : m_events) {
        if (event.position < 0)
            view.showListing(event.names);
        else
            view.showStep(event.text, event.position);
    }
}

FolderWalk::FolderWalk(const TransferContext &context, int connections)
    : m_context(context)
    , m_view(context.view)
    , m_connections(std::clamp(connections, 1, 16))
    , m_stop(std::make_shared<std::atomic<bool>>(false))
    , m_cancel(context.cancel)
{
    // Over several connections every session stops on the walk's own flag: set when the user cancels, and when a
    // folder's failure makes the work of the others useless. One connection works on the calling thread, folder by
    // folder, and stops on the transfer's own flag.
    if (m_connections > 1)
        m_context.cancel = m_stop;
    if (!m_context.serverFeatures)
        m_context.serverFeatures = std::make_shared<FtpServerFeatures>();
    m_sessions.resize(size_t(m_connections));
    for (Session &session : m_sessions)
        session.server = m_context.makeServer();
    if (context.cancel && m_connections > 1) {
        m_cancelRelay = std::thread([this, cancel = context.cancel] {
            std::unique_lock lock(m_mutex);
            while (!m_closing) {
                if (cancel->load()) {
                    m_stop->store(true);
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

FtpStatus FolderWalk::connect()
{
    FtpStatus connected = m_sessions.front().server->connect();
    if (!connected.ok)
        return connected;
    if (m_connections == 1)
        return connected;
    std::lock_guard lock(m_mutex);
    m_active = m_connections;
    for (int session = 0; session < m_connections; ++session)
        m_sessions[size_t(session)].thread = std::thread([this, session] { serve(session); });
    return connected;
}

void FolderWalk::serve(int session)
{
    FileServer &server = *m_sessions[size_t(session)].server;
    if (session > 0) {
        // A session the server does not let in (421, a limit per user or address) leaves the work to the others.
        const FtpStatus connected = server.connect();
        if (!connected.ok) {
            std::lock_guard lock(m_mutex);
            --m_active;
            m_changed.notify_all();
            return;
        }
    }
    for (;;) {
        int index = -1;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_running || m_finished || m_stop->load(); });
            if (!m_finished && !m_stop->load() && m_next < m_limit)
                index = m_next++;
            if (index < 0) {
                --m_active;
                m_changed.notify_all();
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
        std::lock_guard lock(m_mutex);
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
    const auto earlierDone = [&] {
        return std::all_of(m_outcomes.cbegin(), m_outcomes.cbegin() + index,
                           [](const Outcome &outcome) { return outcome.ready; });
    };
    const auto earlierFailed = [&] { return m_firstFailure >= 0 && m_firstFailure < index; };
    m_changed.wait(lock, [&] { return earlierDone() || earlierFailed() || m_stop->load() || m_finished; });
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
        // A cancel the relay has not passed on yet counts too: over one connection the next folder's first command
        // would see it, however far the other sessions have come.
        if (m_stop->load() || (m_cancel && m_cancel->load())) {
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
    if (!result.ok)
        m_stop->store(true);
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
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
