#include "pulse/AudioInputPulse.h"

#include "api/AudioChannel.h"
#include "pulse/AudioLevelMeter.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>

#include <chrono>
#include <cstring>

namespace mosk {

namespace {

// How long one wait of the worker on the server may last before it checks for cancellation.
constexpr int kWaitMicroseconds = 100'000;
constexpr auto kConnectTimeout = std::chrono::seconds(5);

QString noMicrophone() { return QCoreApplication::translate("mosk::AudioInputPulse", "No microphone input is available."); }

}  // namespace

// The server connection and the record stream; used on the worker thread only (tasks run one
// at a time).
struct AudioInputPulse::Capture {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::shared_ptr<AudioChannel> channel;
    AudioLevelMeter meter;

    ~Capture() {
        if (stream != nullptr) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context != nullptr) {
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop != nullptr) {
            pa_mainloop_free(loop);
        }
    }

    // Runs the server loop once, waiting at most kWaitMicroseconds; false when the loop broke.
    bool iterate() {
        if (pa_mainloop_prepare(loop, kWaitMicroseconds) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0) {
            return false;
        }
        return true;
    }

    // Everything the stream holds now, as samples.
    bool drain(std::vector<std::int16_t>& samples) {
        while (pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0) {
                return false;
            }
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
            pa_stream_drop(stream);
        }
        return true;
    }
};

AudioInputPulse::AudioInputPulse(std::unique_ptr<TaskRunner> runner, QObject* parent)
    : AudioInput(parent), m_runner(std::move(runner)) {}

AudioInputPulse::~AudioInputPulse() { stop(); }

void AudioInputPulse::start(int sampleRateHz, std::shared_ptr<AudioChannel> into) {
    stop();
    m_task = m_runner->run([this, sampleRateHz, into = std::move(into)](const Cancellation& cancellation)
                               -> TaskRunner::Delivery {
        auto capture = std::make_shared<Capture>();
        capture->channel = into;
        const auto fail = [this](const QString& description) -> TaskRunner::Delivery {
            return [this, description] {
                m_task.reset();
                emit failed(description);
            };
        };
        capture->loop = pa_mainloop_new();
        if (capture->loop == nullptr) {
            return fail(noMicrophone());
        }
        capture->context = pa_context_new(pa_mainloop_get_api(capture->loop), "Quib");
        if (capture->context == nullptr || pa_context_connect(capture->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            return fail(noMicrophone());
        }
        const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
        while (pa_context_get_state(capture->context) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(capture->context)) || !capture->iterate() ||
                std::chrono::steady_clock::now() > deadline) {
                return fail(noMicrophone());
            }
            if (cancellation.isCancelled()) {
                return {};
            }
        }
        const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(sampleRateHz), 1};
        capture->stream = pa_stream_new(capture->context, "Follow My Voice", &spec, nullptr);
        if (capture->stream == nullptr) {
            return fail(noMicrophone());
        }
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        attributes.tlength = static_cast<std::uint32_t>(-1);
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(sampleRateHz / 10 * 2);  // 100 ms
        if (pa_stream_connect_record(capture->stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY) < 0) {
            return fail(noMicrophone());
        }
        while (pa_stream_get_state(capture->stream) != PA_STREAM_READY) {
            if (!PA_STREAM_IS_GOOD(pa_stream_get_state(capture->stream)) || !capture->iterate() ||
                std::chrono::steady_clock::now() > deadline) {
                return fail(noMicrophone());
            }
            if (cancellation.isCancelled()) {
                return {};
            }
        }
        // With no real input the server picks a monitor of an output: that is not a microphone.
        const char* device = pa_stream_get_device_name(capture->stream);
        if (device == nullptr || QByteArray(device).endsWith(".monitor")) {
            return fail(noMicrophone());
        }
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
    m_task = m_runner->run([this, capture = m_capture](const Cancellation& cancellation) -> TaskRunner::Delivery {
        std::vector<std::int16_t> samples;
        while (true) {
            const bool alive = capture->iterate();
            if (cancellation.isCancelled()) {
                return {};
            }
            samples.clear();
            if (!alive || pa_stream_get_state(capture->stream) != PA_STREAM_READY || !capture->drain(samples)) {
                return [this] {
                    m_task.reset();
                    emit failed(tr("The sound server stopped recording."));
                };
            }
            if (samples.empty()) {
                continue;
            }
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

void AudioInputPulse::stop() {
    if (m_task) {
        m_runner->cancel(*m_task);
        m_task.reset();
    }
    m_capture.reset();
}

}  // namespace mosk
