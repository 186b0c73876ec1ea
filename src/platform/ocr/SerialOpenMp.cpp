// libtesseract 5 marks the per-time-step work of its LSTM layers as OpenMP regions (a "parallel
// sections" of the four gates, some "parallel for" loops). The program allows no active parallel
// region (see TextRecognizerTesseract.cpp), so libgomp runs each on a team of one, yet it still
// sets the team up and ends every region at a barrier that wakes the waiters with a futex system
// call: some 17,000 calls for a 600x200 area, a sixth of its processor time beside other busy
// programs. The program defines the libgomp entry points the engine calls and runs each region
// on the calling thread, as a team of one does. The executables export them (see
// CMakeLists.txt), so the dynamic linker binds the engine's calls to these before libgomp's.
//
// A region run here sees what it would see in a team of one: omp_get_num_threads() is 1 and
// omp_get_thread_num() is 0 (libgomp answers so outside any team), so a "parallel for" does
// every iteration; a "parallel sections" gets each of its sections once, in order.
#include "SerialOpenMp.h"

#include <dlfcn.h>

#include <atomic>
#include <utility>

namespace {

// The sections of the innermost "parallel sections" run here on this thread, if any.
struct Sections {
    bool active = false;
    unsigned next = 0;   // the next section to hand out, from 1
    unsigned count = 0;  // how many there are
};

thread_local Sections t_sections;
std::atomic<std::uint64_t> g_regions = 0;

// An entry point of the loaded libgomp, null if it is not loaded: libgomp's own for a "sections"
// construct that did not start here (one outside a region of ours, which libgomp set up, so
// libgomp is loaded), and its settings.
template <typename Function>
Function* libgomp(const char* name) {
    void* library = dlopen("libgomp.so.1", RTLD_LAZY | RTLD_NOLOAD);
    auto* function = library != nullptr ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
    if (library != nullptr) {
        dlclose(library);
    }
    return function;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void GOMP_parallel(void (*body)(void*), void* data, unsigned, unsigned) {
    const Sections outer = std::exchange(t_sections, Sections{});
    body(data);
    t_sections = outer;
    g_regions.fetch_add(1, std::memory_order_relaxed);
}

__attribute__((visibility("default"))) void GOMP_parallel_sections(void (*body)(void*), void* data, unsigned,
                                                                   unsigned count, unsigned) {
    const Sections outer = std::exchange(t_sections, Sections{true, 1, count});
    body(data);
    t_sections = outer;
    g_regions.fetch_add(1, std::memory_order_relaxed);
}

__attribute__((visibility("default"))) unsigned GOMP_sections_next() {
    if (t_sections.active) {
        return t_sections.next <= t_sections.count ? t_sections.next++ : 0;
    }
    static auto* const next = libgomp<unsigned()>("GOMP_sections_next");
    return next();
}

__attribute__((visibility("default"))) void GOMP_sections_end_nowait() {
    if (t_sections.active) {
        return;
    }
    static auto* const end = libgomp<void()>("GOMP_sections_end_nowait");
    end();
}

}  // extern "C"

std::uint64_t mosk::serialOpenMpRegions() { return g_regions.load(std::memory_order_relaxed); }

bool mosk::allowNoActiveOpenMpRegions() {
    auto* const setMaxActiveLevels = libgomp<void(int)>("omp_set_max_active_levels");
    if (setMaxActiveLevels == nullptr) {
        return false;
    }
    setMaxActiveLevels(0);
    return true;
}
