// A program that records from a PulseAudio source, for the microphone-user tests:
//   --device NAME   the source (default: the server's default)
//   --corked        the stream starts paused and stays so
//   --peak          a level meter's stream (peak detection, as volume controls open)
// Prints "recording <pid>" once the stream runs, and runs until its standard input closes.
#include <pulse/pulseaudio.h>

#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// Shared between onStream(), which writes the flags, and main(), which polls them. The callbacks
// run only inside main()'s own mainloop calls, on the same thread, so no lock is needed.
struct State {
    pa_stream* stream = nullptr;
    bool ready = false;
    bool failed = false;
};

void onStream(pa_stream* stream, void* data) {
    auto* state = static_cast<State*>(data);
    const pa_stream_state_t now = pa_stream_get_state(stream);
    // `ready` follows the current state, while `failed` latches: once set, no later state change
    // clears it.
    state->ready = now == PA_STREAM_READY;
    state->failed = state->failed || now == PA_STREAM_FAILED || now == PA_STREAM_TERMINATED;
}

void onRead(pa_stream* stream, std::size_t, void*) {
    const void* data = nullptr;
    std::size_t bytes = 0;
    // A hole in the recording gives null data but a nonzero size and must be dropped too; size 0
    // means an empty buffer, where a drop is not allowed. Unread data would pile up in the stream.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        pa_stream_drop(stream);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* device = nullptr;
    bool corked = false;
    bool peak = false;
    for (int arg = 1; arg < argc; ++arg) {
        // A trailing `--device` without a name is ignored, so `device` stays null and the server
        // picks its default source.
        if (std::strcmp(argv[arg], "--device") == 0 && arg + 1 < argc) {
            device = argv[++arg];
        } else if (std::strcmp(argv[arg], "--corked") == 0) {
            corked = true;
        } else if (std::strcmp(argv[arg], "--peak") == 0) {
            peak = true;
        }
    }
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Recorder");
    // Without the no-autospawn flag, the library might start a sound server itself when none is
    // running.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "recorder: no server\n");
        return 1;
    }
    while (pa_context_get_state(context) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)) || pa_mainloop_iterate(loop, 1, nullptr) < 0) {
            std::fprintf(stderr, "recorder: no connection\n");
            return 1;
        }
    }
    // The meter takes 25 four-byte samples a second, 100 bytes; the plain recording takes 16000
    // two-byte ones, 32000 bytes.
    const pa_sample_spec spec =
        peak ? pa_sample_spec{PA_SAMPLE_FLOAT32LE, 25, 1} : pa_sample_spec{PA_SAMPLE_S16LE, 16000, 1};
    State state;
    state.stream = pa_stream_new(context, peak ? "Peak detect" : "Recording", &spec, nullptr);
    pa_stream_set_state_callback(state.stream, onStream, &state);
    pa_stream_set_read_callback(state.stream, onRead, nullptr);
    int flags = PA_STREAM_ADJUST_LATENCY;
    if (corked) {
        flags |= PA_STREAM_START_CORKED;
    }
    if (peak) {
        flags |= PA_STREAM_PEAK_DETECT | PA_STREAM_DONT_MOVE;
    }
    if (pa_stream_connect_record(state.stream, device, nullptr, static_cast<pa_stream_flags_t>(flags)) < 0) {
        std::fprintf(stderr, "recorder: cannot record\n");
        return 1;
    }
    // A corked stream becomes ready as well, so the line below is printed for it too.
    while (!state.ready) {
        if (state.failed || pa_mainloop_iterate(loop, 1, nullptr) < 0) {
            std::fprintf(stderr, "recorder: the stream failed\n");
            return 1;
        }
    }
    std::printf("recording %d\n", static_cast<int>(getpid()));
    // Standard output to a pipe is buffered, so without the flush a waiting parent would not see
    // the line.
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (!state.failed) {
        // The zero timeout keeps this check from blocking the audio loop. At end of input read()
        // returns 0 and the loop ends; bytes that do arrive are discarded.
        if (poll(&input, 1, 0) > 0) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                break;
            }
        }
        // Waits at most 20 ms (the timeout is in microseconds), so a closed input is noticed about
        // that soon. The three calls must stay in this order.
        pa_mainloop_prepare(loop, 20'000);
        pa_mainloop_poll(loop);
        pa_mainloop_dispatch(loop);
    }
    pa_stream_disconnect(state.stream);
    pa_stream_unref(state.stream);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return 0;
}
