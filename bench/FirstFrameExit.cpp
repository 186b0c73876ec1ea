// Preloaded into a program (LD_PRELOAD) by bench/startup-instructions.sh: ends the process
// when it sends its first window image to the X server, that is at its first frame, so that
// a profiler run counts the work from the process start to the first frame and nothing after.
// Qt's xcb backing store sends its images with MIT-SHM. It links no library, so that the
// programs measured load the same ones as without it.
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>

extern "C" xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                               uint16_t total_width, uint16_t total_height, uint16_t src_x,
                                               uint16_t src_y, uint16_t src_width, uint16_t src_height, int16_t dst_x,
                                               int16_t dst_y, uint8_t depth, uint8_t format, uint8_t send_event,
                                               xcb_shm_seg_t shmseg, uint32_t offset) {
    // Qt loads libxcb-shm with its platform plugin, outside the global scope: look it up by name.
    using PutImage = decltype(&xcb_shm_put_image);
    using Flush = decltype(&xcb_flush);
    auto* putImage =
        reinterpret_cast<PutImage>(dlsym(dlopen("libxcb-shm.so.0", RTLD_LAZY | RTLD_NOLOAD), "xcb_shm_put_image"));
    auto* flush = reinterpret_cast<Flush>(dlsym(dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD), "xcb_flush"));
    const xcb_void_cookie_t cookie = putImage(c, drawable, gc, total_width, total_height, src_x, src_y, src_width,
                                              src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);
    flush(c);
    _exit(0);
    return cookie;
}
