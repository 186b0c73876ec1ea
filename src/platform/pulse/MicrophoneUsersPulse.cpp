/*
 * Finds out which programs are recording by asking the sound server for its record streams and its
 * sources, then leaving out streams on monitors and this process's own. query() runs one task on a
 * worker, which reuses the stored Connection or opens a new one. The callbacks fill a Listing on
 * libpulse's own thread while the worker waits on the loop's condition; the loop's lock guards
 * everything both threads touch. The result goes back to the main thread, which keeps the
 * connection for the next query and emits found(), or failed() if a step went wrong.
 */
#include "pulse/MicrophoneUsersPulse.h"

#include "qt/RuntimeLibrary.h"

#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <sys/time.h>
#include <algorithm>
#include <unistd.h>

namespace mosk {

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(5);
// Counted separately from the connection, so a query that has to connect first may take up to
// about 10 s.
constexpr auto kQueryTimeout = std::chrono::seconds(5);

// The functions of libpulse that the query calls; the library is loaded at the first query
// (see AudioInputPulse.cpp for why the program does not link it).
struct Pulse {
    // As the signatures come from the header, a lookup into the wrong member is usually a compile
    // error, but the name given to resolve() is not checked.
    decltype(&::pa_threaded_mainloop_new) pa_threaded_mainloop_new = nullptr;
    decltype(&::pa_threaded_mainloop_free) pa_threaded_mainloop_free = nullptr;
    decltype(&::pa_threaded_mainloop_start) pa_threaded_mainloop_start = nullptr;
    decltype(&::pa_threaded_mainloop_stop) pa_threaded_mainloop_stop = nullptr;
    decltype(&::pa_threaded_mainloop_lock) pa_threaded_mainloop_lock = nullptr;
    decltype(&::pa_threaded_mainloop_unlock) pa_threaded_mainloop_unlock = nullptr;
    decltype(&::pa_threaded_mainloop_wait) pa_threaded_mainloop_wait = nullptr;
    decltype(&::pa_threaded_mainloop_signal) pa_threaded_mainloop_signal = nullptr;
    decltype(&::pa_threaded_mainloop_get_api) pa_threaded_mainloop_get_api = nullptr;
    decltype(&::pa_context_new) pa_context_new = nullptr;
    decltype(&::pa_context_connect) pa_context_connect = nullptr;
    decltype(&::pa_context_get_state) pa_context_get_state = nullptr;
    decltype(&::pa_context_set_state_callback) pa_context_set_state_callback = nullptr;
    decltype(&::pa_context_disconnect) pa_context_disconnect = nullptr;
    decltype(&::pa_context_unref) pa_context_unref = nullptr;
    decltype(&::pa_context_get_source_output_info_list) pa_context_get_source_output_info_list = nullptr;
    decltype(&::pa_context_get_source_info_list) pa_context_get_source_info_list = nullptr;
    decltype(&::pa_operation_get_state) pa_operation_get_state = nullptr;
    decltype(&::pa_operation_cancel) pa_operation_cancel = nullptr;
    decltype(&::pa_operation_unref) pa_operation_unref = nullptr;
    decltype(&::pa_proplist_gets) pa_proplist_gets = nullptr;

    static const Pulse* get() {
        // Loaded at most once per process, failure included: after a failed attempt each later
        // query fails without another try.
        static const Pulse* const library = [] {
            auto* loaded = new Pulse;
            RuntimeLibrary library(QStringLiteral("pulse"), MOSK_PULSE_SOVERSION);
            library.resolve(loaded->pa_threaded_mainloop_new, "pa_threaded_mainloop_new");
            library.resolve(loaded->pa_threaded_mainloop_free, "pa_threaded_mainloop_free");
            library.resolve(loaded->pa_threaded_mainloop_start, "pa_threaded_mainloop_start");
            library.resolve(loaded->pa_threaded_mainloop_stop, "pa_threaded_mainloop_stop");
            library.resolve(loaded->pa_threaded_mainloop_lock, "pa_threaded_mainloop_lock");
            library.resolve(loaded->pa_threaded_mainloop_unlock, "pa_threaded_mainloop_unlock");
            library.resolve(loaded->pa_threaded_mainloop_wait, "pa_threaded_mainloop_wait");
            library.resolve(loaded->pa_threaded_mainloop_signal, "pa_threaded_mainloop_signal");
            library.resolve(loaded->pa_threaded_mainloop_get_api, "pa_threaded_mainloop_get_api");
            library.resolve(loaded->pa_context_new, "pa_context_new");
            library.resolve(loaded->pa_context_connect, "pa_context_connect");
            library.resolve(loaded->pa_context_get_state, "pa_context_get_state");
            library.resolve(loaded->pa_context_set_state_callback, "pa_context_set_state_callback");
            library.resolve(loaded->pa_context_disconnect, "pa_context_disconnect");
            library.resolve(loaded->pa_context_unref, "pa_context_unref");
            library.resolve(loaded->pa_context_get_source_output_info_list, "pa_context_get_source_output_info_list");
            library.resolve(loaded->pa_context_get_source_info_list, "pa_context_get_source_info_list");
            library.resolve(loaded->pa_operation_get_state, "pa_operation_get_state");
            library.resolve(loaded->pa_operation_cancel, "pa_operation_cancel");
            library.resolve(loaded->pa_operation_unref, "pa_operation_unref");
            library.resolve(loaded->pa_proplist_gets, "pa_proplist_gets");
            if (const QString problem = library.problem(); !problem.isEmpty()) {
                std::fprintf(stderr, "Quib: microphone users: %s\n", qPrintable(problem));
                delete loaded;
                return static_cast<const Pulse*>(nullptr);
            }
            return static_cast<const Pulse*>(loaded);
        }();
        return library;
    }
};

// A record stream as the server lists it, before monitors and this process are left out. pid is 0
// when the client gave none or it is not a number.
struct Stream {
    std::uint32_t source = 0;
    std::int64_t pid = 0;
    QString application;
};

// What one query collects; filled by the callbacks on the main loop's thread, under its lock.
struct Listing {
    // The callbacks are plain C functions with a single data pointer, so the library table and the
    // loop travel with the results.
    const Pulse* pa = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    std::vector<Stream> streams;
    // Indexes of the sources that carry an output's sound; compared with Stream::source once both
    // lists are complete.
    std::set<std::uint32_t> monitors;
    // Lists still open. It goes from 2 to 0 as they end, in either order.
    int pending = 2;
    bool failed = false;
};

// The end of one of the two lists (eol 1, or negative on failure): counted, and the waiting
// thread woken. False while entries still come.
bool endOfList(Listing& listing, int eol) {
    if (eol == 0) {
        return false;
    }
    // Stays set once either list has failed, even if the other one ends well.
    listing.failed = listing.failed || eol < 0;
    --listing.pending;
    // The 0 means that the loop's thread does not wait for the worker to take note; the worker
    // continues once the lock is free.
    listing.pa->pa_threaded_mainloop_signal(listing.loop, 0);
    return true;
}

// Called once per record stream and once more at the end, where there is no entry to read; the end
// is therefore tested before info is used.
void sourceOutput(pa_context*, const pa_source_output_info* info, int eol, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (endOfList(*listing, eol)) {
        return;
    }
    // A corked stream is paused and takes no audio at the moment, so its program does not count as
    // recording.
    if (info == nullptr || info->corked != 0) {
        return;
    }
    // Level meters (volume controls' peak-detect streams) record no one.
    if (info->resample_method != nullptr && std::strcmp(info->resample_method, "peaks") == 0) {
        return;
    }
    Stream stream;
    stream.source = info->source;
    // Properties are optional text supplied by the client and belong to info, which is gone after
    // the callback; the number and the QString made from them are copies.
    const char* pid = listing->pa->pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    stream.pid = pid != nullptr ? QByteArray(pid).toLongLong() : 0;
    const char* name = listing->pa->pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
    stream.application = QString::fromUtf8(name != nullptr ? name : "");
    listing->streams.push_back(stream);
}

// Runs for each source, with the same end handling as sourceOutput().
void source(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (endOfList(*listing, eol)) {
        return;
    }
    // A source that monitors no output has the invalid index here, so any other value marks a
    // monitor.
    if (info != nullptr && info->monitor_of_sink != PA_INVALID_INDEX) {
        listing->monitors.insert(info->index);
    }
}

// Its data is the Connection's signalTarget, not a Listing, because state changes also happen
// while no query is running. It only wakes the waiter, which reads the new state itself.
void contextState(pa_context*, void* data) {
    auto* listing = static_cast<std::pair<const Pulse*, pa_threaded_mainloop*>*>(data);
    listing->first->pa_threaded_mainloop_signal(listing->second, 0);
}

}  // namespace

// The threaded main loop and its context; used by one task at a time on the worker thread.
struct MicrophoneUsersPulse::Connection {
    explicit Connection(const Pulse& library) : pa(library) {}
    ~Connection() { close(); }

    const Pulse& pa;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    // What the state callback and the deadline timer need in order to signal. Both keep its
    // address, so it has to stay in place as long as the loop runs.
    std::pair<const Pulse*, pa_threaded_mainloop*> signalTarget;

    // Must be called without the loop's lock, since stopping waits for the loop's thread to
    // finish. After that no callback runs beside this one, so the context needs no lock. The loop
    // is freed last because the context uses its API and disconnecting can still signal it. Copes
    // with a connection that was only partly opened, and with being called twice.
    void close() {
        if (loop != nullptr) {
            pa.pa_threaded_mainloop_stop(loop);
        }
        if (context != nullptr) {
            pa.pa_context_disconnect(context);
            pa.pa_context_unref(context);
            context = nullptr;
        }
        if (loop != nullptr) {
            pa.pa_threaded_mainloop_free(loop);
            loop = nullptr;
        }
    }

    // Takes the lock itself, so the caller must not rely on holding it. The state may change right
    // after the answer; a query that then finds the server gone ends in failure.
    bool isReady() const {
        if (context == nullptr) {
            return false;
        }
        pa.pa_threaded_mainloop_lock(loop);
        const bool ready = pa.pa_context_get_state(context) == PA_CONTEXT_READY;
        pa.pa_threaded_mainloop_unlock(loop);
        return ready;
    }

    // Waits on the loop's condition until `done` or the deadline; called with the lock held.
    // The loop's thread signals on every state change and list end.
    // A timer on the loop wakes the wait at the deadline, should the server fall silent.
    template <typename Done>
    bool waitUntil(Done done, std::chrono::steady_clock::time_point deadline) {
        pa_mainloop_api* api = pa.pa_threaded_mainloop_get_api(loop);
        timeval wake{};
        gettimeofday(&wake, nullptr);
        // libpulse timers take wall-clock time while the deadline is on the steady clock, so the
        // time left is carried over to the wall clock.
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        // Seconds and microseconds are split again to keep tv_usec below a million: 700,000 plus
        // 5,000,000 left is 5,700,000, which adds 5 s and leaves 700,000. A deadline already past
        // gives 0, and the timer fires at once.
        const long long at = static_cast<long long>(wake.tv_usec) + std::max<long long>(0, left.count());
        wake.tv_sec += static_cast<time_t>(at / 1'000'000);
        wake.tv_usec = static_cast<suseconds_t>(at % 1'000'000);
        pa_time_event* timer = api->time_new(
            api, &wake,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* target = static_cast<std::pair<const Pulse*, pa_threaded_mainloop*>*>(data);
                target->first->pa_threaded_mainloop_signal(target->second, 0);
            },
            &signalTarget);
        bool result = true;
        // The condition is tested before the clock, so an answer that arrives right at the
        // deadline still counts. A loop is needed because each signal wakes the wait, whatever it
        // was for: the first of two ended lists wakes it too.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                result = false;
                break;
            }
            // Gives up the lock while waiting and has it back on return. Without that the loop's
            // thread could not run a callback.
            pa.pa_threaded_mainloop_wait(loop);
        }
        // Freed while the lock is still held, so it cannot fire into a later wait.
        if (timer != nullptr) {
            api->time_free(timer);
        }
        return result;
    }

    // Returns an empty string on success and otherwise the problem as text. After a failure the
    // parts made so far stay until close(), which the destructor calls. Call it without the lock.
    QString open() {
        close();
        loop = pa.pa_threaded_mainloop_new();
        if (loop == nullptr) {
            return QStringLiteral("no libpulse main loop");
        }
        context = pa.pa_context_new(pa.pa_threaded_mainloop_get_api(loop), "Quib");
        if (context == nullptr) {
            return QStringLiteral("no libpulse context");
        }
        // Filled before the callback is registered, as connecting can already change the state.
        signalTarget = {&pa, loop};
        pa.pa_context_set_state_callback(context, contextState, &signalTarget);
        // The loop's thread does not run yet, so no lock is needed up to here.
        if (pa.pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return QStringLiteral("no sound server");
        }
        // Locked before the start, so the new thread cannot handle events until the wait below
        // lets go of the lock.
        pa.pa_threaded_mainloop_lock(loop);
        if (pa.pa_threaded_mainloop_start(loop) < 0) {
            pa.pa_threaded_mainloop_unlock(loop);
            return QStringLiteral("the libpulse thread did not start");
        }
        // A state change that came before the wait began is seen by the test in the loop: the
        // state callback signals under this lock, which the wait releases.
        const bool connected = waitUntil(
            [this] {
                // A failed or ended connection stops the wait too, so a missing server is reported
                // at once and not after 5 s.
                const pa_context_state_t state = pa.pa_context_get_state(context);
                return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
            },
            std::chrono::steady_clock::now() + kConnectTimeout);
        // The wait also succeeds on a bad state, so readiness is tested again.
        const bool ready = connected && pa.pa_context_get_state(context) == PA_CONTEXT_READY;
        pa.pa_threaded_mainloop_unlock(loop);
        return ready ? QString() : QStringLiteral("no sound server");
    }
};

MicrophoneUsersPulse::MicrophoneUsersPulse(std::function<std::unique_ptr<TaskRunner>()> makeRunner, QObject* parent)
    : MicrophoneUsers(parent), m_makeRunner(std::move(makeRunner)) {}

MicrophoneUsersPulse::~MicrophoneUsersPulse() {
    // Cancelled first, so that the task's delivery cannot reach an object that is being destroyed.
    if (m_task && m_runner) {
        m_runner->cancel(*m_task);
    }
    // The runner waits for a running task; the connection goes with the last task holding it.
    m_runner.reset();
}

// A call while a query is running is dropped, not queued; the caller gets the answer to the
// running one.
void MicrophoneUsersPulse::query() {
    if (m_task) {
        return;
    }
    // Made at the first query, so an object that is never asked costs no runner.
    if (!m_runner) {
        m_runner = m_makeRunner();
    }
    // The task takes a copy of m_connection, so the member itself is read and written on the main
    // thread only.
    m_task = m_runner->run([this, connection = m_connection](const Cancellation&) -> TaskRunner::Delivery {
        const auto fail = [this](const QString& problem) -> TaskRunner::Delivery {
            return [this, problem] {
                // Cleared before the signal, so a handler can ask again at once; otherwise that
                // call would be dropped as a query still running. m_connection stays as it was,
                // and the next query tests it.
                m_task.reset();
                emit failed(problem);
            };
        };
        const Pulse* pa = Pulse::get();
        if (pa == nullptr) {
            return fail(QStringLiteral("libpulse cannot be loaded"));
        }
        // A connection that was lost since the last query is replaced here. A new one that fails
        // to open is closed when the task returns.
        std::shared_ptr<Connection> live = connection;
        if (!live || !live->isReady()) {
            live = std::make_shared<Connection>(*pa);
            if (const QString problem = live->open(); !problem.isEmpty()) {
                return fail(problem);
            }
        }
        // Lives on this stack while the loop's thread writes to it, so the task must not leave
        // before both lists have ended or been cancelled.
        Listing listing;
        listing.pa = pa;
        listing.loop = live->loop;
        // Held from the first request until the operations are released, except while waiting:
        // libpulse calls from outside its thread need it, and it keeps callbacks away from a
        // half-prepared listing.
        pa->pa_threaded_mainloop_lock(live->loop);
        pa_operation* outputs = pa->pa_context_get_source_output_info_list(live->context, sourceOutput, &listing);
        pa_operation* sources = pa->pa_context_get_source_info_list(live->context, source, &listing);
        // A request that could not be sent gets no callback, so its end is counted here. With one
        // missing, pending is 1 and the wait still covers the other, which writes to the listing.
        if (outputs == nullptr || sources == nullptr) {
            listing.failed = true;
            listing.pending -= (outputs == nullptr) + (sources == nullptr);
        }
        // A server that goes away cancels the lists without an end: its state change ends the wait.
        live->waitUntil(
            [&] { return listing.pending <= 0 || !PA_CONTEXT_IS_GOOD(pa->pa_context_get_state(live->context)); },
            std::chrono::steady_clock::now() + kQueryTimeout);
        const bool answered = listing.pending <= 0;
        for (pa_operation* operation : {outputs, sources}) {
            if (operation != nullptr) {
                // Cancelling keeps late callbacks from using the listing after this function has
                // returned.
                if (!answered) {
                    pa->pa_operation_cancel(operation);
                }
                pa->pa_operation_unref(operation);
            }
        }
        pa->pa_threaded_mainloop_unlock(live->loop);
        // Two complete lists are required: without the sources, a stream on a monitor would pass
        // for a microphone in use.
        if (!answered || listing.failed) {
            return fail(QStringLiteral("the sound server did not list its recordings"));
        }
        std::vector<MicrophoneUse> uses;
        const std::int64_t self = ::getpid();
        // Filtered only now because the lists may arrive in either order. A program with two
        // streams appears twice, and one without a process id is kept with pid 0.
        for (const Stream& stream : listing.streams) {
            if (listing.monitors.contains(stream.source) || stream.pid == self) {
                continue;
            }
            uses.push_back({stream.pid, stream.application});
        }
        // The connection is stored only after a query that worked, and on the main thread. As in
        // the failure case, the task is cleared before the signal.
        return [this, live, uses = std::move(uses)] {
            m_connection = live;
            m_task.reset();
            emit found(uses);
        };
    });
}

}  // namespace mosk
