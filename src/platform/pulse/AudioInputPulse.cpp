/*
 * Records from the default source in steps that alternate between a worker and the main thread.
 * start() queues a task that loads libpulse, connects and opens the stream; its delivery stores
 * the Capture and calls captureNext(). A capture step pumps the server loop on the worker, appends
 * samples to the channel and ends when a level reading is due; its delivery reports the level and
 * queues the next step. The Capture is shared between m_capture and the running task, so stop()
 * can let go of it while a step still uses it. A failure ends the chain with failed().
 */
#include "pulse/AudioInputPulse.h"

#include "api/AudioChannel.h"
#include "pulse/AudioLevelMeter.h"
#include "qt/RuntimeLibrary.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace mosk {

namespace {

// How long one wait of the worker on the server may last before it checks for cancellation.
constexpr int kWaitMicroseconds = 100'000;
// One budget for the connection and the stream together: if the server takes 3 s to become ready,
// the stream has 2 s left.
constexpr auto kConnectTimeout = std::chrono::seconds(5);

// The answer to every setup failure except a monitor input. The translation context is spelled out
// because tr() belongs to the class and this is a free function.
QString noMicrophone() {
    return QCoreApplication::translate("mosk::AudioInputPulse", "No microphone input is available.");
}

QString monitorInput() {
    return QCoreApplication::translate("mosk::AudioInputPulse",
                                       "The default input only hears what this computer plays (a monitor of its "
                                       "output), not your voice. Connect a microphone or choose one in the sound "
                                       "settings.");
}

// The functions of libpulse that the capture calls. The program does not link the library:
// with the codec libraries it needs it would add a dozen libraries to the start of a program
// that records only once Follow My Voice is turned on. The members keep their C names.
struct Pulse {
    // decltype takes each signature from the libpulse header without calling or linking the
    // function. The leading :: is needed because the member has the same name as the function.
    decltype(&::pa_mainloop_new) pa_mainloop_new = nullptr;
    decltype(&::pa_mainloop_free) pa_mainloop_free = nullptr;
    decltype(&::pa_mainloop_get_api) pa_mainloop_get_api = nullptr;
    decltype(&::pa_mainloop_prepare) pa_mainloop_prepare = nullptr;
    decltype(&::pa_mainloop_poll) pa_mainloop_poll = nullptr;
    decltype(&::pa_mainloop_dispatch) pa_mainloop_dispatch = nullptr;
    decltype(&::pa_context_new) pa_context_new = nullptr;
    decltype(&::pa_context_connect) pa_context_connect = nullptr;
    decltype(&::pa_context_get_state) pa_context_get_state = nullptr;
    decltype(&::pa_context_disconnect) pa_context_disconnect = nullptr;
    decltype(&::pa_context_unref) pa_context_unref = nullptr;
    decltype(&::pa_stream_new) pa_stream_new = nullptr;
    decltype(&::pa_stream_connect_record) pa_stream_connect_record = nullptr;
    decltype(&::pa_stream_get_state) pa_stream_get_state = nullptr;
    decltype(&::pa_stream_get_device_name) pa_stream_get_device_name = nullptr;
    decltype(&::pa_stream_readable_size) pa_stream_readable_size = nullptr;
    decltype(&::pa_stream_peek) pa_stream_peek = nullptr;
    decltype(&::pa_stream_drop) pa_stream_drop = nullptr;
    decltype(&::pa_stream_disconnect) pa_stream_disconnect = nullptr;
    decltype(&::pa_stream_unref) pa_stream_unref = nullptr;

    // Loads the library once; null (and a line on stderr) when it cannot be used. Any thread.
    static const Pulse* get() {
        // A local static is initialized once even when several threads arrive together. A failure
        // is remembered too: later calls return null without trying to load again. The table is
        // never freed on success, so references to it stay valid until the program ends.
        static const Pulse* const library = [] {
            auto* loaded = new Pulse;
            RuntimeLibrary library(QStringLiteral("pulse"), MOSK_PULSE_SOVERSION);
            library.resolve(loaded->pa_mainloop_new, "pa_mainloop_new");
            library.resolve(loaded->pa_mainloop_free, "pa_mainloop_free");
            library.resolve(loaded->pa_mainloop_get_api, "pa_mainloop_get_api");
            library.resolve(loaded->pa_mainloop_prepare, "pa_mainloop_prepare");
            library.resolve(loaded->pa_mainloop_poll, "pa_mainloop_poll");
            library.resolve(loaded->pa_mainloop_dispatch, "pa_mainloop_dispatch");
            library.resolve(loaded->pa_context_new, "pa_context_new");
            library.resolve(loaded->pa_context_connect, "pa_context_connect");
            library.resolve(loaded->pa_context_get_state, "pa_context_get_state");
            library.resolve(loaded->pa_context_disconnect, "pa_context_disconnect");
            library.resolve(loaded->pa_context_unref, "pa_context_unref");
            library.resolve(loaded->pa_stream_new, "pa_stream_new");
            library.resolve(loaded->pa_stream_connect_record, "pa_stream_connect_record");
            library.resolve(loaded->pa_stream_get_state, "pa_stream_get_state");
            library.resolve(loaded->pa_stream_get_device_name, "pa_stream_get_device_name");
            library.resolve(loaded->pa_stream_readable_size, "pa_stream_readable_size");
            library.resolve(loaded->pa_stream_peek, "pa_stream_peek");
            library.resolve(loaded->pa_stream_drop, "pa_stream_drop");
            library.resolve(loaded->pa_stream_disconnect, "pa_stream_disconnect");
            library.resolve(loaded->pa_stream_unref, "pa_stream_unref");
            // Asked after all the lookups, so a table with a missing function is never handed out
            // and callers need no null checks on the members.
            if (const QString problem = library.problem(); !problem.isEmpty()) {
                std::fprintf(stderr, "Quib: microphone: %s\n", qPrintable(problem));
                delete loaded;
                return static_cast<const Pulse*>(nullptr);
            }
            return static_cast<const Pulse*>(loaded);
        }();
        return library;
    }
};

}  // namespace

// The server connection and the record stream; used on the worker thread only (tasks run one
// at a time).
struct AudioInputPulse::Capture {
    explicit Capture(const Pulse& library) : pa(library) {}

    const Pulse& pa;
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::shared_ptr<AudioChannel> channel;
    // Kept here rather than in a capture step, so that the spacing of readings carries over from
    // one step to the next.
    AudioLevelMeter meter;

    // Takes down whatever start() managed to make, in reverse order: the stream belongs to the
    // context, and the context runs on the loop's API, so the loop has to go last.
    ~Capture() {
        if (stream != nullptr) {
            pa.pa_stream_disconnect(stream);
            pa.pa_stream_unref(stream);
        }
        if (context != nullptr) {
            pa.pa_context_disconnect(context);
            pa.pa_context_unref(context);
        }
        if (loop != nullptr) {
            pa.pa_mainloop_free(loop);
        }
    }

    // Runs the server loop once, waiting at most kWaitMicroseconds; false when the loop broke.
    bool iterate() {
        // The three calls are one turn of the loop, split up because the limit on the wait is
        // given to prepare. Dispatch is where the context and stream states change and audio
        // arrives, so without these turns no state would ever advance.
        if (pa.pa_mainloop_prepare(loop, kWaitMicroseconds) < 0 || pa.pa_mainloop_poll(loop) < 0 ||
            pa.pa_mainloop_dispatch(loop) < 0) {
            return false;
        }
        return true;
    }

    // Everything the stream holds now, as samples.
    bool drain(std::vector<std::int16_t>& samples) {
        // One turn of the loop can bring several fragments, and audio also gathers between two
        // capture steps, so this goes on until nothing is left. Samples are appended to the
        // vector; the caller clears it.
        while (pa.pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa.pa_stream_peek(stream, &data, &bytes) < 0) {
                return false;
            }
            // An empty buffer has no fragment to drop, so the loop is left before pa_stream_drop.
            if (bytes == 0) {
                break;
            }
            const std::size_t count = bytes / sizeof(std::int16_t);
            const std::size_t at = samples.size();
            if (data != nullptr) {
                samples.resize(at + count);
                std::memcpy(samples.data() + at, data, count * sizeof(std::int16_t));
            } else {
                samples.resize(at + count, 0);  // a hole in the stream: silence
            }
            // The fragment's memory belongs to libpulse and is valid until this call, hence the
            // copy before it. A hole has to be dropped as well, or the next peek would return it
            // again.
            pa.pa_stream_drop(stream);
        }
        return true;
    }
};

AudioInputPulse::AudioInputPulse(std::unique_ptr<TaskRunner> runner, QObject* parent)
    : AudioInput(parent), m_runner(std::move(runner)) {}

AudioInputPulse::~AudioInputPulse() { stop(); }

// Ends an earlier capture first, so a second call replaces it. All blocking work happens in the
// task; the members are touched in the deliveries, which run on the main thread.
void AudioInputPulse::start(int sampleRateHz, std::shared_ptr<AudioChannel> into) {
    stop();
    m_task = m_runner->run(
        [this, sampleRateHz, into = std::move(into)](const Cancellation& cancellation) -> TaskRunner::Delivery {
            const auto fail = [this](const QString& description) -> TaskRunner::Delivery {
                return [this, description] {
                    // Cleared before the signal, so that a handler may call start() at once:
                    // clearing afterwards would erase the new task's id.
                    m_task.reset();
                    emit failed(description);
                };
            };
            const Pulse* library = Pulse::get();
            if (library == nullptr) {
                return fail(noMicrophone());
            }
            // From here on each early return also cleans up, since this is the last reference and
            // the destructor frees what exists so far.
            auto capture = std::make_shared<Capture>(*library);
            capture->channel = into;
            const Pulse& pa = *library;
            capture->loop = pa.pa_mainloop_new();
            if (capture->loop == nullptr) {
                return fail(noMicrophone());
            }
            capture->context = pa.pa_context_new(pa.pa_mainloop_get_api(capture->loop), "Quib");
            // A null server name means the user's default server. The flag keeps libpulse from
            // launching a sound server when none is running.
            if (capture->context == nullptr ||
                pa.pa_context_connect(capture->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
                return fail(noMicrophone());
            }
            const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
            // Nothing else drives the connection, so each round turns the loop once. A refused
            // connection leaves the good states and fails at once instead of using up the timeout.
            while (pa.pa_context_get_state(capture->context) != PA_CONTEXT_READY) {
                if (!PA_CONTEXT_IS_GOOD(pa.pa_context_get_state(capture->context)) || !capture->iterate() ||
                    std::chrono::steady_clock::now() > deadline) {
                    return fail(noMicrophone());
                }
                // Tested once per turn, so cancelling takes effect within about 0.1 s. The empty
                // delivery reports nothing.
                if (cancellation.isCancelled()) {
                    return {};
                }
            }
            // Format, rate and channel count. One channel of signed 16-bit little-endian samples
            // is what drain() copies straight into int16_t; the server converts from the device's
            // own format.
            const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(sampleRateHz), 1};
            capture->stream = pa.pa_stream_new(capture->context, "Follow My Voice", &spec, nullptr);
            if (capture->stream == nullptr) {
                return fail(noMicrophone());
            }
            pa_buffer_attr attributes;
            // The value -1 asks for the server's default. tlength, prebuf and minreq concern
            // playback; for recording, fragsize is the one that matters.
            attributes.maxlength = static_cast<std::uint32_t>(-1);
            attributes.tlength = static_cast<std::uint32_t>(-1);
            attributes.prebuf = static_cast<std::uint32_t>(-1);
            attributes.minreq = static_cast<std::uint32_t>(-1);
            // In bytes: at 16000 Hz, 16000 / 50 = 320 samples, times 2 is 640 bytes. Dividing
            // first keeps the size a whole number of samples at any rate.
            attributes.fragsize = static_cast<std::uint32_t>(sampleRateHz / 50 * 2);  // 20 ms
            // The null device selects the default source. With ADJUST_LATENCY the server also
            // tries to set the source's own latency to suit the fragment size.
            if (pa.pa_stream_connect_record(capture->stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
                return fail(noMicrophone());
            }
            // The same wait for the stream, under the deadline that began with the connection.
            while (pa.pa_stream_get_state(capture->stream) != PA_STREAM_READY) {
                if (!PA_STREAM_IS_GOOD(pa.pa_stream_get_state(capture->stream)) || !capture->iterate() ||
                    std::chrono::steady_clock::now() > deadline) {
                    return fail(noMicrophone());
                }
                if (cancellation.isCancelled()) {
                    return {};
                }
            }
            // With no real input the server picks a monitor of an output, and a user may have
            // chosen one: that records what the computer plays, not the user.
            const char* device = pa.pa_stream_get_device_name(capture->stream);
            // The name is known only once the stream is ready, which is why the source is checked
            // here and not before connecting.
            if (device == nullptr) {
                return fail(noMicrophone());
            }
            if (QByteArray(device).endsWith(".monitor")) {
                return fail(monitorInput());
            }
            // Runs on the main thread. m_capture has to be set before captureNext(), which copies
            // it into its task, and started() comes before any level.
            return [this, capture] {
                m_capture = capture;
                m_task.reset();
                emit started();
                captureNext();
            };
        });
}

// One capture step: moves audio into the channel until a level reading is due (or the stream
// breaks), then reports it on the main thread and queues the next step.
void AudioInputPulse::captureNext() {
    // The task holds its own reference, so the connection outlives a stop() that comes in the
    // middle of a step.
    m_task = m_runner->run([this, capture = m_capture](const Cancellation& cancellation) -> TaskRunner::Delivery {
        const Pulse& pa = capture->pa;
        std::vector<std::int16_t> samples;
        while (true) {
            const bool alive = capture->iterate();
            // Tested right after the wait, so a cancelled step leaves without appending what that
            // turn brought in, and without reporting a broken loop as a failure.
            if (cancellation.isCancelled()) {
                return {};
            }
            // Also brings the vector back to a known state after it was moved into the channel in
            // the previous round.
            samples.clear();
            if (!alive || pa.pa_stream_get_state(capture->stream) != PA_STREAM_READY || !capture->drain(samples)) {
                return [this] {
                    m_task.reset();
                    emit failed(tr("The sound server stopped recording."));
                };
            }
            // The wait ran out or the turn brought no audio.
            if (samples.empty()) {
                continue;
            }
            // Read before the append, which moves the samples away. With blocks at 0, 20, 40, 60,
            // 80 and 100 ms, the ones at 0 and 100 give a reading, as 80 ms is not yet more than
            // the interval; the others are appended just the same.
            const auto reading = capture->meter.read(samples, std::chrono::steady_clock::now());
            capture->channel->append(std::move(samples));
            if (reading) {
                return [this, level = *reading] {
                    emit levelChanged(level);
                    captureNext();
                };
            }
        }
    });
}

// Harmless when nothing runs, and used by start() and the destructor for that reason. It does not
// wait for the worker here.
void AudioInputPulse::stop() {
    if (m_task) {
        m_runner->cancel(*m_task);
        m_task.reset();
    }
    m_capture.reset();
}

}  // namespace mosk
