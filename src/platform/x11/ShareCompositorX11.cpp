#include "x11/ShareCompositorX11.h"

#include "x11/XcbConnection.h"

#include <QCoreApplication>
#include <QRegion>
#include <QSocketNotifier>
#include <QTimer>
#include <QStringList>

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/render.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mosk {

namespace {

QString text(const char* source) { return QCoreApplication::translate("mosk::ShareCompositorX11", source); }

// The pixel value of `colour` in a TrueColor visual with these channel masks.
std::uint32_t pixelOf(const QColor& colour, const xcb_visualtype_t* visual) {
    if (visual == nullptr) {
        return colour.rgb() & 0xffffffu;
    }
    const auto channel = [](int value, std::uint32_t mask) -> std::uint32_t {
        if (mask == 0) {
            return 0;
        }
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) {
            ++shift;
        }
        const std::uint32_t max = mask >> shift;
        return ((static_cast<std::uint32_t>(value) * max + 127u) / 255u) << shift;
    };
    return channel(colour.red(), visual->red_mask) | channel(colour.green(), visual->green_mask) |
           channel(colour.blue(), visual->blue_mask);
}

const xcb_visualtype_t* rootVisual(const xcb_screen_t* screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

const char* errorName(std::uint8_t code) {
    switch (code) {
    case XCB_WINDOW:
        return "BadWindow";
    case XCB_PIXMAP:
        return "BadPixmap";
    case XCB_MATCH:
        return "BadMatch";
    case XCB_ALLOC:
        return "BadAlloc";
    case XCB_VALUE:
        return "BadValue";
    case XCB_DRAWABLE:
        return "BadDrawable";
    case XCB_ACCESS:
        return "BadAccess";
    default:
        return "error";
    }
}

}  // namespace

// The X side of ShareCompositorX11, on its thread. Everything here runs on that thread; the
// owner hears back through queued calls carrying the generation of the start they answer.
class ShareCompositorWorker : public QObject {
public:
    ShareCompositorWorker(std::unique_ptr<XcbConnection> connection,
                          std::shared_ptr<WindowRedirectionX11> redirection, ShareCompositorX11* owner,
                          std::atomic<int>* frames)
        : m_connection(std::move(connection)), m_redirection(std::move(redirection)), m_owner(owner),
          m_framesOut(frames) {}

    ~ShareCompositorWorker() override {
        releasePreview();
        destroyWindows();
    }

    void start(std::uint64_t generation, const std::vector<ShareWindowSpec>& specs, const ShareContent& content);
    void stop();
    void setContent(const ShareContent& content);
    void startPreview(quint64 serial, const SharePreviewRequest& request);
    void stopPreview();

private:
    struct Window {
        xcb_window_t id = 0;
        ShareWindowSpec spec;
        bool movedAfterMap = false;
        // Moves back to the parking place after the window manager moved it away.
        int movesBack = 0;
        std::optional<QPoint> lastSeenAt;  // off its place when last looked at
        // The frame composed last, copied into the window again on every Expose.
        xcb_pixmap_t back = 0;
        xcb_render_picture_t backPicture = 0;
        bool hasFrame = false;
        // Someone redirects the window (a capturer reads it): only then is drawing into it kept.
        bool redirected = false;
    };
    // A top-level window of the desktop that the copy shows, as the server keeps it off screen.
    struct Source {
        QSize size;  // with its border
        QPoint inside;  // where its inside (past the border) lies, in root pixels
        xcb_pixmap_t pixmap = 0;
        xcb_render_picture_t picture = 0;
        xcb_damage_damage_t damage = 0;
        bool hasAlpha = false;
    };

    void watchConnection();
    void processEvents();
    // What the X server lacks of what composing needs, in words; empty when nothing.
    QString missingExtensions();
    bool makeWindow(const ShareWindowSpec& spec, QString& problem);
    void moveToParking(Window& window);
    void keepParked(xcb_window_t window);
    // Asks the window manager to keep the window below the others. Asked once the window is
    // parked, not as it maps: icewm 3.3 keeps a window that is below the others on the
    // displays, placing it there as it maps and clamping every move it asks for onto them,
    // while a window that goes below after reaching its place stays there.
    void keepBelow(const Window& window);
    void destroyWindows();
    void fail(const QString& problem);
    bool isOurWindow(xcb_window_t window) const;

    bool setUpFormats();
    bool setUpComposition();
    // A capturer's first frame waits for the X server to make the window's off-screen storage
    // as it redirects the window, and the server's allocator is slow to hand out the first
    // blocks of that size: it maps fresh memory for the first and grows its heap for the
    // second, then keeps such blocks (measured with Xvfb at 1920 × 1080 on a busy machine:
    // 50 to 350 ms for each of the first two redirections, under 15 ms after). A pixmap of the
    // window's size, drawn into and freed twice once the windows run, leaves such a block ready.
    void warmUpBacking();
    void releaseWarmPins();
    void scheduleTick();
    void tick();
    // Asks which windows someone redirects; true when any does.
    bool lookForCapturers();
    void compose();
    void releaseSource(xcb_window_t window);
    void releaseSources();
    void releaseWallpaper();
    xcb_render_picture_t wallpaperPicture();
    bool updatePointer();
    xcb_render_pictformat_t formatOf(xcb_visualid_t visual) const;
    void showFrame(Window& window);

    // The preview: one frame of the display every interval at most, scaled in the server.
    struct Preview {
        quint64 serial = 0;
        SharePreviewRequest request;
        xcb_pixmap_t pixmap = 0;  // the scaled frame
        xcb_render_picture_t picture = 0;
        xcb_render_picture_t rootSource = 0;  // the root and what it shows, scaled
        xcb_render_picture_t quibSource = 0;  // a "Quib" window's frame, scaled
        xcb_window_t quibWindow = 0;
        int shmId = -1;
        void* shm = nullptr;
        xcb_shm_seg_t segment = 0;
        int composedFrame = -1;  // the "Quib" frame read last
        int scaledFrame = -1;  // the last frame composed straight at the preview's size
        QImage last = {};
    };
    // A window the copy shows, as composePreview() draws it.
    struct Layer {
        QRect outer;  // with its border, in root pixels
        const Source* source;
    };
    Window* previewedWindow();
    void composePreview(const QRect& display, int coverHeight, const std::vector<Layer>& layers,
                        xcb_render_picture_t wallpaper, const xcb_render_color_t& background);
    void previewTick();
    bool readPreview(QImage& frame);
    void releasePreview();
    void failPreview(const QString& problem);
    xcb_render_picture_t scaledPicture(xcb_drawable_t drawable, bool includeInferiors, QPoint origin);

    std::unique_ptr<XcbConnection> m_connection;
    std::shared_ptr<WindowRedirectionX11> m_redirection;
    // Held while the "Quib" windows are on: a capturer's first frame then needs no
    // redirection of 30 windows first (which keeps the X server busy for 10 to 200 ms).
    WindowRedirectionX11::Hold m_hold;
    ShareCompositorX11* m_owner;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::uint64_t m_generation = 0;
    std::vector<Window> m_windows;
    ShareContent m_content;
    bool m_extensionsChecked = false;
    QString m_missing;

    // Composition: at most one frame every kFrameInterval, only while a window is redirected
    // and something changed; the capturers are looked for every kIdleInterval meanwhile (a
    // capturer's redirection also sends an Expose, which is answered at once).
    static constexpr std::chrono::milliseconds kFrameInterval{33};
    static constexpr std::chrono::milliseconds kIdleInterval{250};
    // How long a window manager may take to place a window it has just mapped.
    static constexpr std::chrono::milliseconds kSettleAfterMove{300};
    QTimer* m_timer = nullptr;
    bool m_dirty = true;
    // Whether the whole frame is composed again, or only m_damaged (root pixels): what the
    // windows repainted and where the pointer was and is.
    bool m_whole = true;
    QRegion m_damaged;
    bool m_capturing = false;
    std::uint8_t m_damageEvent = 0;
    xcb_gcontext_t m_gc = 0;
    // Small pixmaps that keep the warmed blocks inside the X server's heap (warmUpBacking()).
    std::vector<xcb_pixmap_t> m_warmPins;
    xcb_render_pictformat_t m_rootFormat = 0;
    xcb_render_pictformat_t m_argbFormat = 0;
    std::unordered_map<xcb_visualid_t, xcb_render_pictformat_t> m_visualFormats;
    std::unordered_map<xcb_visualid_t, std::uint8_t> m_visualDepths;
    std::unordered_map<xcb_window_t, Source> m_sources;
    // Our own windows that the copy shows (the curtain): the program's redirection leaves them
    // alone, so they are redirected here, and only while shown.
    std::unordered_set<xcb_window_t> m_redirectedByUs;
    xcb_pixmap_t m_wallpaper = 0;
    xcb_render_picture_t m_wallpaperPicture = 0;
    bool m_wallpaperKnown = false;  // read since the root's wallpaper property last changed
    // The pointer's image, uploaded once per shape.
    std::uint32_t m_cursorSerial = 0;
    xcb_pixmap_t m_cursorPixmap = 0;
    xcb_render_picture_t m_cursorPicture = 0;
    QRect m_cursorRect;  // where the image lies, in root pixels
    bool m_cursorKnown = false;
    int m_frames = 0;
    std::atomic<int>* m_framesOut = nullptr;
    std::optional<Preview> m_preview;
    QTimer* m_previewTimer = nullptr;
};

void ShareCompositorWorker::watchConnection() {
    if (m_notifier) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection->get()),
                                                   QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { processEvents(); });
}

QString ShareCompositorWorker::missingExtensions() {
    if (m_extensionsChecked) {
        return m_missing;
    }
    m_extensionsChecked = true;
    auto* c = m_connection->get();
    const auto present = [c](xcb_extension_t* extension) {
        const xcb_query_extension_reply_t* reply = xcb_get_extension_data(c, extension);
        return reply != nullptr && reply->present != 0;
    };
    QStringList missing;
    bool composite = false;
    if (present(&xcb_composite_id)) {
        auto version = xcbReply(xcb_composite_query_version_reply, c, xcb_composite_query_version(c, 0, 4));
        // Naming a window's pixmap came with 0.2.
        composite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
    if (!composite) {
        missing << QStringLiteral("Composite 0.2");
    }
    if (!present(&xcb_render_id)) {
        missing << QStringLiteral("RENDER");
    }
    if (present(&xcb_damage_id)) {
        // The server takes no Damage request before the version is agreed.
        xcbReply(xcb_damage_query_version_reply, c, xcb_damage_query_version(c, 1, 1));
    } else {
        missing << QStringLiteral("DAMAGE");
    }
    if (present(&xcb_xfixes_id)) {
        xcbReply(xcb_xfixes_query_version_reply, c, xcb_xfixes_query_version(c, 5, 0));
    } else {
        missing << QStringLiteral("XFIXES");
    }
    if (!present(&xcb_shm_id)) {
        missing << QStringLiteral("MIT-SHM");
    }
    if (!missing.isEmpty()) {
        m_missing = text("The “Quib” window needs an X server that can compose windows, and this one lacks %1.")
                        .arg(missing.join(QStringLiteral(", ")));
    }
    return m_missing;
}

bool ShareCompositorWorker::isOurWindow(xcb_window_t window) const {
    return std::any_of(m_windows.begin(), m_windows.end(), [window](const Window& ours) { return ours.id == window; });
}

void ShareCompositorWorker::start(std::uint64_t generation, const std::vector<ShareWindowSpec>& specs,
                                  const ShareContent& content) {
    destroyWindows();
    m_generation = generation;
    m_content = content;
    if (xcb_connection_has_error(m_connection->get()) != 0) {
        fail(text("Quib lost its connection to the X server."));
        return;
    }
    watchConnection();
    if (const QString missing = missingExtensions(); !missing.isEmpty()) {
        fail(missing);
        return;
    }
    for (const ShareWindowSpec& spec : specs) {
        QString problem;
        if (!makeWindow(spec, problem)) {
            fail(text("Couldn't make the “Quib” window: %1").arg(problem));
            return;
        }
    }
    if (!setUpComposition()) {
        fail(text("Couldn't make the “Quib” window: the X server has no room for its frames."));
        return;
    }
    QList<WindowId> ids;
    for (const Window& window : m_windows) {
        ids.append(window.id);
    }
    m_connection->flush();
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, generation, ids] { owner->deliverStarted(generation, ids); }, Qt::QueuedConnection);
    if (!m_hold) {
        m_hold = m_redirection->hold();
    }
    // After the other windows' redirection, whose storage would take the block otherwise.
    warmUpBacking();
    processEvents();
}

bool ShareCompositorWorker::makeWindow(const ShareWindowSpec& spec, QString& problem) {
    auto* c = m_connection->get();
    XcbConnection& x = *m_connection;
    const xcb_screen_t* screen = x.screen();
    const QRect rect = spec.parked;
    if (rect.isEmpty() || rect.width() > USHRT_MAX || rect.height() > USHRT_MAX) {
        problem = text("the display has no size.");
        return false;
    }
    const xcb_window_t id = xcb_generate_id(c);
    const std::uint32_t values[] = {pixelOf(m_content.background, rootVisual(screen)),
                                    XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    const xcb_void_cookie_t created = xcb_create_window_checked(
        c, XCB_COPY_FROM_PARENT, id, x.root(), static_cast<std::int16_t>(rect.x()),
        static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
        static_cast<std::uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    if (auto error = xcbCheck(c, created)) {
        problem = QString::fromLatin1(errorName(error->error_code));
        return false;
    }
    Window made;
    made.id = id;
    made.spec = spec;
    m_windows.push_back(made);

    const auto atoms = [&x](std::initializer_list<const char*> names) {
        std::vector<xcb_atom_t> result;
        for (const char* name : names) {
            result.push_back(x.atom(name));
        }
        return result;
    };
    const auto setAtoms = [&](const char* property, const std::vector<xcb_atom_t>& values) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x.atom(property), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    };
    const auto setCardinal = [&](const char* property, std::uint32_t value) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x.atom(property), XCB_ATOM_CARDINAL, 32, 1, &value);
    };
    const QByteArray title = spec.title.toUtf8();
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, x.atom(property), x.atom("UTF8_STRING"), 8,
                            static_cast<std::uint32_t>(title.size()), title.constData());
    }
    static constexpr char kClass[] = "quib\0Quib";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    // NORMAL twice: see the class comment.
    setAtoms("_NET_WM_WINDOW_TYPE",
             atoms({"_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_NORMAL"}));
    // Below the others only once parked (see keepBelow()).
    setAtoms("_NET_WM_STATE",
             atoms({"_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}));
    // The place is the client's own choice: icewm then maps the window there rather than on a
    // display.
    const std::uint32_t sizeHints[18] = {1u | 2u | 4u | 8u,  // USPosition, USSize, PPosition, PSize
                                         static_cast<std::uint32_t>(rect.x()), static_cast<std::uint32_t>(rect.y()),
                                         static_cast<std::uint32_t>(rect.width()),
                                         static_cast<std::uint32_t>(rect.height())};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        sizeHints);
    setCardinal("_NET_WM_DESKTOP", 0xFFFFFFFFu);
    setCardinal("_NET_WM_PID", static_cast<std::uint32_t>(::getpid()));
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(host)), host);
    }
    // WM_HINTS: input False, initial state Normal.
    const std::uint32_t hints[9] = {1u | 2u, 0, 1, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // A close from the window manager is answered by nothing rather than by killing the
    // connection that serves every "Quib" window.
    setAtoms("WM_PROTOCOLS", atoms({"WM_DELETE_WINDOW"}));
    // No input at all: clicks pass through to what lies below.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0, 0, nullptr);
    if (auto error = xcbCheck(c, xcb_map_window_checked(c, id))) {
        problem = QString::fromLatin1(errorName(error->error_code));
        return false;
    }
    return true;
}

void ShareCompositorWorker::moveToParking(Window& window) {
    const QRect rect = window.spec.parked;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x()), static_cast<std::uint32_t>(rect.y()),
                                    static_cast<std::uint32_t>(rect.width()),
                                    static_cast<std::uint32_t>(rect.height())};
    xcb_configure_window(m_connection->get(), window.id,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    window.movedAfterMap = true;
}

void ShareCompositorWorker::keepBelow(const Window& window) {
    // _NET_WM_STATE_ADD, BELOW, none, from an application.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window.id;
    message.type = m_connection->atom("_NET_WM_STATE");
    message.data.data32[0] = 1;
    message.data.data32[1] = m_connection->atom("_NET_WM_STATE_BELOW");
    message.data.data32[3] = 1;
    xcb_send_event(m_connection->get(), 0, m_connection->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
}

void ShareCompositorWorker::keepParked(xcb_window_t id) {
    // xfwm4 4.18 places a new window onto a display a moment after the client has seen it
    // mapped, so the move after mapping can come too early there: once the window has stayed
    // at another place for a while, it is moved back, a few times at most (a window manager
    // that insists keeps its place).
    constexpr int kMostMovesBack = 3;
    for (Window& window : m_windows) {
        if (window.id != id || window.movesBack >= kMostMovesBack) {
            continue;
        }
        auto* c = m_connection->get();
        auto where = xcbReply(xcb_translate_coordinates_reply, c,
                              xcb_translate_coordinates(c, id, m_connection->root(), 0, 0));
        if (!where) {
            continue;
        }
        const QPoint at(where->dst_x, where->dst_y);
        if (at == window.spec.parked.topLeft()) {
            window.lastSeenAt.reset();
            continue;
        }
        if (window.lastSeenAt == at) {
            window.lastSeenAt.reset();
            ++window.movesBack;
            moveToParking(window);
            m_connection->flush();
        } else {
            window.lastSeenAt = at;
        }
        QTimer::singleShot(kSettleAfterMove, this, [this, id] { keepParked(id); });
    }
}

void ShareCompositorWorker::stop() {
    destroyWindows();
    m_generation = 0;
}

void ShareCompositorWorker::destroyWindows() {
    if (m_windows.empty()) {
        return;
    }
    auto* c = m_connection->get();
    for (const Window& window : m_windows) {
        if (window.backPicture != 0) {
            xcb_render_free_picture(c, window.backPicture);
        }
        if (window.back != 0) {
            xcb_free_pixmap(c, window.back);
        }
        xcb_destroy_window(c, window.id);
    }
    m_windows.clear();
    if (m_preview && m_preview->quibSource != 0) {
        xcb_render_free_picture(c, m_preview->quibSource);
        m_preview->quibSource = 0;
        m_preview->quibWindow = 0;
    }
    releaseSources();
    releaseWarmPins();
    m_hold.reset();
    releaseWallpaper();
    m_capturing = false;
    if (m_timer != nullptr) {
        m_timer->stop();
    }
    m_connection->flush();
}

void ShareCompositorWorker::fail(const QString& problem) {
    destroyWindows();
    const std::uint64_t generation = m_generation;
    m_generation = 0;
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, generation, problem] { owner->deliverFailed(generation, problem); },
        Qt::QueuedConnection);
}

void ShareCompositorWorker::processEvents() {
    auto* c = m_connection->get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == 0) {
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            if (isOurWindow(error->resource_id)) {
                const QString problem = text("The X server refused a request about the “Quib” window (%1).")
                                            .arg(QString::fromLatin1(errorName(error->error_code)));
                std::free(event);
                fail(problem);
                continue;
            }
        } else if (m_damageEvent != 0 && type == m_damageEvent + XCB_DAMAGE_NOTIFY) {
            // The damaged box grew: what lies there is composed again (the damage is
            // subtracted as the frame is composed, so no growth goes unreported).
            const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            for (const auto& [window, source] : m_sources) {
                if (source.damage == damage->damage) {
                    m_damaged += QRect(damage->area.x, damage->area.y, damage->area.width, damage->area.height)
                                     .translated(source.inside);
                }
            }
            m_dirty = true;
        } else if (type == XCB_EXPOSE) {
            const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
            if (isOurWindow(expose->window) && m_timer != nullptr) {
                // A capturer's redirection exposes the window: answer it now, not at the next look.
                m_timer->start(0);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            for (Window& window : m_windows) {
                if (window.id == map->window && !window.movedAfterMap) {
                    moveToParking(window);
                    keepBelow(window);
                    QTimer::singleShot(kSettleAfterMove, this, [this, id = window.id] { keepParked(id); });
                }
            }
            if (m_content.shownFrames.contains(map->window)) {
                m_dirty = true;
                m_whole = true;
            }
        } else if (type == XCB_UNMAP_NOTIFY || type == XCB_CONFIGURE_NOTIFY || type == XCB_CIRCULATE_NOTIFY ||
                   type == XCB_REPARENT_NOTIFY) {
            // Any change to the stacking or the geometry of the windows at the root.
            m_dirty = true;
            m_whole = true;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->window == m_connection->root() &&
                (property->atom == m_connection->atom("_XROOTPMAP_ID") ||
                 property->atom == m_connection->atom("ESETROOT_PMAP_ID"))) {
                m_wallpaperKnown = false;
                m_dirty = true;
                m_whole = true;
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            // Someone else destroyed one of the windows (a window manager's kill of it).
            const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (m_sources.contains(destroyed->window)) {
                releaseSource(destroyed->window);
                m_dirty = true;
                m_whole = true;
            }
            m_redirectedByUs.erase(destroyed->window);
            if (isOurWindow(destroyed->window) && m_generation != 0) {
                std::erase_if(m_windows, [&](const Window& window) { return window.id == destroyed->window; });
                std::free(event);
                fail(text("The “Quib” window was closed by another program."));
                continue;
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(c) != 0) {
        m_notifier.reset();
        m_windows.clear();
        if (m_generation != 0) {
            fail(text("Quib lost its connection to the X server."));
        }
        return;
    }
    m_connection->flush();
}

void ShareCompositorWorker::setContent(const ShareContent& content) {
    if (content == m_content) {
        return;
    }
    const bool colourChanged = content.background != m_content.background;
    m_content = content;
    for (auto source = m_sources.begin(); source != m_sources.end();) {
        // A window no longer shown needs no pixmap of its own.
        const xcb_window_t window = source->first;
        ++source;
        if (!m_content.shownFrames.contains(window)) {
            releaseSource(window);
        }
    }
    if (colourChanged) {
        // What the window shows before a frame is composed, and where nobody redirects it.
        const std::uint32_t pixel = pixelOf(m_content.background, rootVisual(m_connection->screen()));
        for (const Window& window : m_windows) {
            xcb_change_window_attributes(m_connection->get(), window.id, XCB_CW_BACK_PIXEL, &pixel);
        }
        m_connection->flush();
    }
    m_dirty = true;
    m_whole = true;
    scheduleTick();
}

bool ShareCompositorWorker::setUpFormats() {
    auto* c = m_connection->get();
    const xcb_screen_t* screen = m_connection->screen();
    if (m_rootFormat == 0) {
        auto formats = xcbReply(xcb_render_query_pict_formats_reply, c, xcb_render_query_pict_formats(c));
        if (!formats) {
            return false;
        }
        for (auto each = xcb_render_query_pict_formats_formats_iterator(formats.get()); each.rem > 0;
             xcb_render_pictforminfo_next(&each)) {
            const xcb_render_pictforminfo_t& info = *each.data;
            if (info.type == XCB_RENDER_PICT_TYPE_DIRECT && info.depth == 32 && info.direct.alpha_mask == 0xff &&
                info.direct.alpha_shift == 24 && info.direct.red_shift == 16) {
                m_argbFormat = info.id;
            }
        }
        for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats.get()); screens.rem > 0;
             xcb_render_pictscreen_next(&screens)) {
            for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem > 0;
                 xcb_render_pictdepth_next(&depths)) {
                for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem > 0;
                     xcb_render_pictvisual_next(&visuals)) {
                    m_visualFormats[visuals.data->visual] = visuals.data->format;
                    m_visualDepths[visuals.data->visual] = depths.data->depth;
                }
            }
        }
        m_rootFormat = formatOf(screen->root_visual);
    }
    return m_rootFormat != 0 && m_argbFormat != 0;
}

bool ShareCompositorWorker::setUpComposition() {
    auto* c = m_connection->get();
    const xcb_screen_t* screen = m_connection->screen();
    if (!setUpFormats()) {
        return false;
    }
    if (m_timer == nullptr) {
        m_damageEvent = xcb_get_extension_data(c, &xcb_damage_id)->first_event;
        // New, moved, restacked and vanished top-level windows, and a new wallpaper.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    for (Window& window : m_windows) {
        const QSize size = window.spec.parked.size();
        window.back = xcb_generate_id(c);
        const xcb_void_cookie_t made = xcb_create_pixmap_checked(c, screen->root_depth, window.back, window.id,
                                                                 static_cast<std::uint16_t>(size.width()),
                                                                 static_cast<std::uint16_t>(size.height()));
        if (xcbCheck(c, made)) {
            window.back = 0;
            return false;
        }
        window.backPicture = xcb_generate_id(c);
        xcb_render_create_picture(c, window.backPicture, window.back, m_rootFormat, 0, nullptr);
    }
    if (m_gc == 0 && !m_windows.empty()) {
        m_gc = xcb_generate_id(c);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c, m_gc, m_windows.front().id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    m_dirty = true;
    m_whole = true;
    m_capturing = false;
    scheduleTick();
    return true;
}

void ShareCompositorWorker::warmUpBacking() {
    releaseWarmPins();
    auto* c = m_connection->get();
    const xcb_screen_t* screen = m_connection->screen();
    for (const Window& window : m_windows) {
        const QSize size = window.spec.parked.size();
        // Twice: the first allocation of that size is mapped afresh and teaches the allocator
        // to keep such blocks, the second grows its heap by one that then stays. A small
        // pixmap made after the second keeps the block from being the heap's end, which the
        // allocator would give back to the system.
        for (int pass = 0; pass < 2; ++pass) {
            const xcb_pixmap_t pixmap = xcb_generate_id(c);
            xcb_create_pixmap(c, screen->root_depth, pixmap, window.id, static_cast<std::uint16_t>(size.width()),
                              static_cast<std::uint16_t>(size.height()));
            const xcb_gcontext_t gc = xcb_generate_id(c);
            xcb_create_gc(c, gc, pixmap, 0, nullptr);
            const xcb_rectangle_t all = {0, 0, static_cast<std::uint16_t>(size.width()),
                                         static_cast<std::uint16_t>(size.height())};
            xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
            if (pass == 1) {
                const xcb_pixmap_t pin = xcb_generate_id(c);
                xcb_create_pixmap(c, screen->root_depth, pin, window.id, 64, 64);
                const xcb_rectangle_t small = {0, 0, 64, 64};
                xcb_poly_fill_rectangle(c, pin, gc, 1, &small);
                m_warmPins.push_back(pin);
            }
            xcb_free_gc(c, gc);
            xcb_free_pixmap(c, pixmap);
        }
    }
}

void ShareCompositorWorker::releaseWarmPins() {
    for (const xcb_pixmap_t pin : m_warmPins) {
        xcb_free_pixmap(m_connection->get(), pin);
    }
    m_warmPins.clear();
}

xcb_render_pictformat_t ShareCompositorWorker::formatOf(xcb_visualid_t visual) const {
    const auto format = m_visualFormats.find(visual);
    return format != m_visualFormats.end() ? format->second : xcb_render_pictformat_t{0};
}

void ShareCompositorWorker::scheduleTick() {
    if (m_timer == nullptr || m_windows.empty()) {
        return;
    }
    const auto interval = m_capturing ? kFrameInterval : kIdleInterval;
    if (!m_timer->isActive() || m_timer->remainingTimeAsDuration() > interval) {
        m_timer->start(interval);
    }
}

bool ShareCompositorWorker::lookForCapturers() {
    auto* c = m_connection->get();
    // Naming a window's pixmap works only while some client redirects the window, and this
    // program never redirects its own: success means a capturer.
    std::vector<std::pair<xcb_pixmap_t, xcb_void_cookie_t>> looks;
    for (const Window& window : m_windows) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        looks.emplace_back(pixmap, xcb_composite_name_window_pixmap_checked(c, window.id, pixmap));
    }
    bool any = false;
    for (std::size_t i = 0; i < looks.size(); ++i) {
        const bool redirected = !xcbCheck(c, looks[i].second);
        if (redirected) {
            xcb_free_pixmap(c, looks[i].first);
        }
        Window& window = m_windows[i];
        if (redirected && !window.redirected) {
            // Its storage is new: what was drawn before is not in it.
            window.hasFrame = false;
            m_dirty = true;
            m_whole = true;
        }
        window.redirected = redirected;
        any = any || redirected;
    }
    return any;
}

void ShareCompositorWorker::tick() {
    if (m_windows.empty() || m_generation == 0) {
        return;
    }
    m_capturing = lookForCapturers();
    if (!m_capturing && previewedWindow() == nullptr && !m_sources.empty()) {
        // Nobody reads the copy, not even the preview: no pixmaps named, no Damage reported.
        // (Released under the preview, its frames would wait for the next change of the
        // stacking, and every frame would name all pixmaps again.)
        releaseSources();
    }
    if (m_capturing) {
        const QRect pointerWas = m_cursorKnown ? m_cursorRect : QRect();
        if (updatePointer()) {
            m_damaged += pointerWas;
            m_damaged += m_cursorRect;
            m_dirty = true;
        }
        if (m_dirty) {
            compose();
        } else {
            for (Window& window : m_windows) {
                if (window.redirected && !window.hasFrame) {
                    showFrame(window);
                }
            }
        }
    }
    processEvents();
    scheduleTick();
}

bool ShareCompositorWorker::updatePointer() {
    auto* c = m_connection->get();
    auto image = xcbReply(xcb_xfixes_get_cursor_image_reply, c, xcb_xfixes_get_cursor_image(c));
    if (!image) {
        const bool changed = m_cursorKnown;
        m_cursorKnown = false;
        return changed;
    }
    const QRect rect(image->x - image->xhot, image->y - image->yhot, image->width, image->height);
    bool changed = !m_cursorKnown || rect != m_cursorRect;
    if (!m_cursorKnown || image->cursor_serial != m_cursorSerial) {
        changed = true;
        if (m_cursorPicture != 0) {
            xcb_render_free_picture(c, m_cursorPicture);
            xcb_free_pixmap(c, m_cursorPixmap);
            m_cursorPicture = 0;
            m_cursorPixmap = 0;
        }
        const int length = xcb_xfixes_get_cursor_image_cursor_image_length(image.get());
        if (image->width > 0 && image->height > 0 && length >= image->width * image->height) {
            m_cursorPixmap = xcb_generate_id(c);
            xcb_create_pixmap(c, 32, m_cursorPixmap, m_connection->root(), image->width, image->height);
            const xcb_gcontext_t gc = xcb_generate_id(c);
            xcb_create_gc(c, gc, m_cursorPixmap, 0, nullptr);
            // The image is premultiplied ARGB, 32 bits a pixel: a depth-32 Z pixmap as it is.
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_cursorPixmap, gc, image->width, image->height, 0, 0, 0,
                          32, static_cast<std::uint32_t>(image->width * image->height * 4),
                          reinterpret_cast<const std::uint8_t*>(xcb_xfixes_get_cursor_image_cursor_image(image.get())));
            xcb_free_gc(c, gc);
            m_cursorPicture = xcb_generate_id(c);
            xcb_render_create_picture(c, m_cursorPicture, m_cursorPixmap, m_argbFormat, 0, nullptr);
        }
        m_cursorSerial = image->cursor_serial;
    }
    m_cursorKnown = true;
    m_cursorRect = rect;
    return changed;
}

void ShareCompositorWorker::releaseSource(xcb_window_t window) {
    const auto source = m_sources.find(window);
    if (source == m_sources.end()) {
        return;
    }
    auto* c = m_connection->get();
    if (source->second.picture != 0) {
        xcb_render_free_picture(c, source->second.picture);
    }
    if (source->second.pixmap != 0) {
        xcb_free_pixmap(c, source->second.pixmap);
    }
    if (source->second.damage != 0) {
        xcb_damage_destroy(c, source->second.damage);
    }
    m_sources.erase(source);
    if (m_redirectedByUs.erase(window) > 0) {
        xcb_composite_unredirect_window(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
}

void ShareCompositorWorker::releaseSources() {
    while (!m_sources.empty()) {
        releaseSource(m_sources.begin()->first);
    }
    auto* c = m_connection->get();
    for (const xcb_window_t window : m_redirectedByUs) {
        xcb_composite_unredirect_window(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    m_redirectedByUs.clear();
}

void ShareCompositorWorker::releaseWallpaper() {
    if (m_wallpaperPicture != 0) {
        xcb_render_free_picture(m_connection->get(), m_wallpaperPicture);
    }
    m_wallpaperPicture = 0;
    m_wallpaper = 0;
    m_wallpaperKnown = false;
}

xcb_render_picture_t ShareCompositorWorker::wallpaperPicture() {
    if (m_wallpaperKnown) {
        return m_wallpaperPicture;
    }
    auto* c = m_connection->get();
    xcb_pixmap_t pixmap = XCB_NONE;
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        auto reply = xcbReply(xcb_get_property_reply, c,
                              xcb_get_property(c, 0, m_connection->root(), m_connection->atom(name), XCB_ATOM_PIXMAP,
                                               0, 1));
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4) {
            std::memcpy(&pixmap, xcb_get_property_value(reply.get()), sizeof pixmap);
            if (pixmap != XCB_NONE) {
                break;
            }
        }
    }
    if (pixmap != m_wallpaper) {
        releaseWallpaper();
        if (pixmap != XCB_NONE) {
            // A wallpaper smaller than the screen is tiled, as the server shows it.
            const std::uint32_t repeat = XCB_RENDER_REPEAT_NORMAL;
            const xcb_render_picture_t picture = xcb_generate_id(c);
            if (!xcbCheck(c, xcb_render_create_picture_checked(c, picture, pixmap, m_rootFormat, XCB_RENDER_CP_REPEAT,
                                                               &repeat))) {
                m_wallpaper = pixmap;
                m_wallpaperPicture = picture;
            }
        }
    }
    m_wallpaperKnown = true;
    return m_wallpaperPicture;
}

void ShareCompositorWorker::compose() {
    auto* c = m_connection->get();
    m_dirty = false;
    const bool whole = std::exchange(m_whole, false);
    const QRegion damaged = std::exchange(m_damaged, QRegion());
    m_redirection->update();
    // From here on, any repaint grows a damaged box again and is reported.
    for (const auto& [window, source] : m_sources) {
        if (source.damage != 0) {
            xcb_damage_subtract(c, source.damage, XCB_NONE, XCB_NONE);
        }
    }
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, m_connection->root()));
    if (!tree) {
        return;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    struct Shown {
        xcb_window_t window;
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        QRect outer;
        Source* source = nullptr;
    };
    // Bottom to top, as the server stacks them.
    std::vector<Shown> shown;
    for (int i = 0; i < count; ++i) {
        if (m_content.shownFrames.contains(children[i])) {
            shown.push_back({children[i], xcb_get_window_attributes(c, children[i]), xcb_get_geometry(c, children[i]),
                             {}, nullptr});
        }
    }
    std::vector<std::pair<xcb_window_t, xcb_void_cookie_t>> names;
    for (Shown& window : shown) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply, c, window.attributes);
        auto geometry = xcbReply(xcb_get_geometry_reply, c, window.geometry);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            releaseSource(window.window);
            continue;
        }
        const int border = geometry->border_width;
        window.outer = QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        Source& source = m_sources[window.window];
        source.inside = window.outer.topLeft() + QPoint(border, border);
        if (source.pixmap != 0 && source.size != window.outer.size()) {
            // A resized window has new storage: name it again.
            xcb_render_free_picture(c, source.picture);
            xcb_free_pixmap(c, source.pixmap);
            source.picture = 0;
            source.pixmap = 0;
        }
        if (source.pixmap == 0) {
            if (!m_redirectedByUs.contains(window.window) && m_redirection->isOwnTopLevel(window.window)) {
                xcb_composite_redirect_window(c, window.window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
                m_redirectedByUs.insert(window.window);
            }
            if (source.damage == 0) {
                source.damage = xcb_generate_id(c);
                xcb_damage_create(c, source.damage, window.window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
            }
            source.size = window.outer.size();
            source.pixmap = xcb_generate_id(c);
            names.emplace_back(window.window, xcb_composite_name_window_pixmap_checked(c, window.window, source.pixmap));
            const auto depth = m_visualDepths.find(attributes->visual);
            source.hasAlpha = depth != m_visualDepths.end() && depth->second == 32;
            source.picture = xcb_generate_id(c);
            const xcb_render_pictformat_t format = formatOf(attributes->visual);
            xcb_render_create_picture(c, source.picture, source.pixmap, format != 0 ? format : m_rootFormat, 0,
                                      nullptr);
        }
        window.source = &source;
    }
    for (const auto& [window, cookie] : names) {
        if (xcbCheck(c, cookie)) {
            // Gone or unmapped meanwhile: left out of this frame, named again in the next.
            const auto source = m_sources.find(window);
            if (source != m_sources.end()) {
                source->second.pixmap = 0;
                source->second.picture = 0;
            }
            for (Shown& each : shown) {
                if (each.window == window) {
                    each.source = nullptr;
                }
            }
        }
    }

    const QColor colour = m_content.background;
    const xcb_render_color_t background = {static_cast<std::uint16_t>(colour.red() * 257),
                                           static_cast<std::uint16_t>(colour.green() * 257),
                                           static_cast<std::uint16_t>(colour.blue() * 257), 0xffff};
    const xcb_render_picture_t wallpaper = m_content.wallpaper ? wallpaperPicture() : xcb_render_picture_t{0};
    const Window* previewed = previewedWindow();
    bool composedPreview = false;
    for (Window& window : m_windows) {
        if (!window.redirected && &window != previewed) {
            continue;
        }
        const QRect display = window.spec.display;
        if (!window.redirected) {
            // Only the preview shows this copy: composed straight at the preview's size.
            std::vector<Layer> layers;
            for (const Shown& each : shown) {
                if (each.source != nullptr && each.source->picture != 0) {
                    layers.push_back({each.outer, each.source});
                }
            }
            composePreview(display, window.spec.coverHeight, layers, wallpaper, background);
            composedPreview = true;
            continue;
        }
        const QSize size = window.spec.parked.size();
        // Only the damaged parts, once the window shows a whole frame (a capturer's new
        // redirection asks for a whole one).
        const bool partial = !whole && window.hasFrame;
        std::vector<xcb_rectangle_t> parts;
        if (partial) {
            for (const QRect& rect : (damaged & display).translated(-display.topLeft())) {
                parts.push_back({static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                                 static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())});
            }
            if (parts.empty()) {
                continue;
            }
            xcb_render_set_picture_clip_rectangles(c, window.backPicture, 0, 0,
                                                   static_cast<std::uint32_t>(parts.size()), parts.data());
        }
        const xcb_rectangle_t all = {0, 0, static_cast<std::uint16_t>(size.width()),
                                     static_cast<std::uint16_t>(size.height())};
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, window.backPicture, background, 1, &all);
        if (wallpaper != 0) {
            xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, wallpaper, XCB_NONE, window.backPicture,
                                 static_cast<std::int16_t>(display.x()), static_cast<std::int16_t>(display.y()), 0, 0,
                                 0, 0, all.width, all.height);
        }
        for (const Shown& each : shown) {
            if (each.source == nullptr || each.source->picture == 0 || !each.outer.intersects(display)) {
                continue;
            }
            const QRect part = each.outer & display;
            xcb_render_composite(c, each.source->hasAlpha ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC,
                                 each.source->picture, XCB_NONE, window.backPicture,
                                 static_cast<std::int16_t>(part.x() - each.outer.x()),
                                 static_cast<std::int16_t>(part.y() - each.outer.y()), 0, 0,
                                 static_cast<std::int16_t>(part.x() - display.x()),
                                 static_cast<std::int16_t>(part.y() - display.y()),
                                 static_cast<std::uint16_t>(part.width()), static_cast<std::uint16_t>(part.height()));
        }
        if (m_cursorKnown && m_cursorPicture != 0 && m_cursorRect.intersects(display)) {
            xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, m_cursorPicture, XCB_NONE, window.backPicture, 0, 0, 0,
                                 0, static_cast<std::int16_t>(m_cursorRect.x() - display.x()),
                                 static_cast<std::int16_t>(m_cursorRect.y() - display.y()),
                                 static_cast<std::uint16_t>(m_cursorRect.width()),
                                 static_cast<std::uint16_t>(m_cursorRect.height()));
        }
        if (m_content.cover) {
            const xcb_rectangle_t cover = {0, 0, all.width,
                                           static_cast<std::uint16_t>(std::clamp(window.spec.coverHeight, 0,
                                                                                 size.height()))};
            xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, window.backPicture, background, 1, &cover);
        }
        if (partial) {
            const std::uint32_t noClip = XCB_NONE;
            xcb_render_change_picture(c, window.backPicture, XCB_RENDER_CP_CLIP_MASK, &noClip);
            for (const xcb_rectangle_t& part : parts) {
                xcb_copy_area(c, window.back, window.id, m_gc, part.x, part.y, part.x, part.y, part.width,
                              part.height);
            }
        } else {
            showFrame(window);
        }
    }
    ++m_frames;
    if (composedPreview) {
        m_preview->scaledFrame = m_frames;
    }
    if (m_framesOut != nullptr) {
        m_framesOut->store(m_frames, std::memory_order_relaxed);
    }
    m_connection->flush();
}

void ShareCompositorWorker::composePreview(const QRect& display, int coverHeight, const std::vector<Layer>& layers,
                                           xcb_render_picture_t wallpaper, const xcb_render_color_t& background) {
    auto* c = m_connection->get();
    const Preview& preview = *m_preview;
    const QSize size = preview.request.size;
    const double scaleX = size.width() / static_cast<double>(display.width());
    const double scaleY = size.height() / static_cast<double>(display.height());
    const QRect frame(QPoint(0, 0), size);
    // Where root pixels land in the frame, rounded outwards (a partly covered pixel is drawn,
    // blended at the edge).
    const auto inFrame = [&](const QRect& rect) {
        const int left = static_cast<int>(std::floor((rect.left() - display.left()) * scaleX));
        const int top = static_cast<int>(std::floor((rect.top() - display.top()) * scaleY));
        const int right = static_cast<int>(std::ceil((rect.left() + rect.width() - display.left()) * scaleX));
        const int bottom = static_cast<int>(std::ceil((rect.top() + rect.height() - display.top()) * scaleY));
        return QRect(left, top, right - left, bottom - top) & frame;
    };
    const auto fixed = [](double value) { return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0)); };
    const auto box = [](const QRect& rect) {
        return xcb_rectangle_t{static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                               static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height())};
    };
    // Draws `picture`, whose pixel (0, 0) lies at `origin` on the root, into the frame's `target`
    // pixels: each frame pixel reads the picture where its root pixel lies, filtered. The
    // pictures are shared with the full-size copy, which reads them unscaled again after.
    const auto draw = [&](xcb_render_picture_t picture, QPoint origin, const QRect& target, std::uint8_t op) {
        if (target.isEmpty()) {
            return;
        }
        const xcb_render_transform_t scaled = {fixed(1.0 / scaleX), 0, fixed(display.x() - origin.x()),
                                               0, fixed(1.0 / scaleY), fixed(display.y() - origin.y()),
                                               0, 0, fixed(1)};
        static constexpr char kGood[] = "good";
        xcb_render_set_picture_transform(c, picture, scaled);
        xcb_render_set_picture_filter(c, picture, sizeof kGood - 1, kGood, 0, nullptr);
        xcb_render_composite(c, op, picture, XCB_NONE, preview.picture, static_cast<std::int16_t>(target.x()),
                             static_cast<std::int16_t>(target.y()), 0, 0, static_cast<std::int16_t>(target.x()),
                             static_cast<std::int16_t>(target.y()), static_cast<std::uint16_t>(target.width()),
                             static_cast<std::uint16_t>(target.height()));
        const xcb_render_transform_t identity = {fixed(1), 0, 0, 0, fixed(1), 0, 0, 0, fixed(1)};
        static constexpr char kNearest[] = "nearest";
        xcb_render_set_picture_transform(c, picture, identity);
        xcb_render_set_picture_filter(c, picture, sizeof kNearest - 1, kNearest, 0, nullptr);
    };

    const xcb_rectangle_t all = box(frame);
    xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, preview.picture, background, 1, &all);
    if (wallpaper != 0) {
        draw(wallpaper, QPoint(0, 0), frame, XCB_RENDER_PICT_OP_SRC);
    }
    // Over what lies below: the edges of a window blend with it.
    for (const Layer& layer : layers) {
        if (layer.outer.intersects(display)) {
            draw(layer.source->picture, layer.outer.topLeft(), inFrame(layer.outer & display),
                 XCB_RENDER_PICT_OP_OVER);
        }
    }
    if (m_cursorKnown && m_cursorPicture != 0 && m_cursorRect.intersects(display)) {
        draw(m_cursorPicture, m_cursorRect.topLeft(), inFrame(m_cursorRect & display), XCB_RENDER_PICT_OP_OVER);
    }
    if (m_content.cover && coverHeight > 0) {
        const xcb_rectangle_t cover =
            box(inFrame(QRect(display.x(), display.y(), display.width(), std::min(coverHeight, display.height()))));
        xcb_render_fill_rectangles(c, XCB_RENDER_PICT_OP_SRC, preview.picture, background, 1, &cover);
    }
}

void ShareCompositorWorker::showFrame(Window& window) {
    const QSize size = window.spec.parked.size();
    xcb_copy_area(m_connection->get(), window.back, window.id, m_gc, 0, 0, 0, 0,
                  static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()));
    window.hasFrame = true;
}

ShareCompositorWorker::Window* ShareCompositorWorker::previewedWindow() {
    if (!m_preview || m_generation == 0) {
        return nullptr;
    }
    for (Window& window : m_windows) {
        if (window.spec.display == m_preview->request.display && window.back != 0) {
            return &window;
        }
    }
    return nullptr;
}

void ShareCompositorWorker::startPreview(quint64 serial, const SharePreviewRequest& request) {
    releasePreview();
    const QSize size = request.size;
    if (size.isEmpty() || size.width() > USHRT_MAX || size.height() > USHRT_MAX || request.display.isEmpty()) {
        m_preview = Preview{serial, request};
        failPreview(text("There is no display to preview."));
        return;
    }
    m_preview = Preview{serial, request};
    if (xcb_connection_has_error(m_connection->get()) != 0) {
        failPreview(text("Quib lost its connection to the X server."));
        return;
    }
    watchConnection();
    if (const QString missing = missingExtensions(); !missing.isEmpty()) {
        failPreview(missing);
        return;
    }
    auto* c = m_connection->get();
    if (!setUpFormats()) {
        failPreview(text("The X server cannot compose the preview."));
        return;
    }
    Preview& preview = *m_preview;
    preview.pixmap = xcb_generate_id(c);
    if (xcbCheck(c, xcb_create_pixmap_checked(c, m_connection->screen()->root_depth, preview.pixmap,
                                              m_connection->root(), static_cast<std::uint16_t>(size.width()),
                                              static_cast<std::uint16_t>(size.height())))) {
        preview.pixmap = 0;
        failPreview(text("The X server has no room for the preview."));
        return;
    }
    preview.picture = xcb_generate_id(c);
    xcb_render_create_picture(c, preview.picture, preview.pixmap, m_rootFormat, 0, nullptr);
    // The frames come back through shared memory; where the server cannot share memory with
    // this process (another machine, another namespace), through GetImage.
    const std::size_t bytes = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    preview.shmId = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (preview.shmId >= 0) {
        preview.shm = ::shmat(preview.shmId, nullptr, 0);
        if (preview.shm == reinterpret_cast<void*>(-1)) {
            preview.shm = nullptr;
        } else {
            preview.segment = xcb_generate_id(c);
            if (xcbCheck(c, xcb_shm_attach_checked(c, preview.segment, static_cast<std::uint32_t>(preview.shmId), 0))) {
                preview.segment = 0;
            }
        }
        // Gone once both sides have let go of it.
        ::shmctl(preview.shmId, IPC_RMID, nullptr);
        if (preview.segment == 0 && preview.shm != nullptr) {
            ::shmdt(preview.shm);
            preview.shm = nullptr;
        }
    }
    if (m_previewTimer == nullptr) {
        m_previewTimer = new QTimer(this);
        connect(m_previewTimer, &QTimer::timeout, this, [this] { previewTick(); });
    }
    m_previewTimer->start(request.interval);
    m_connection->flush();
    previewTick();
}

void ShareCompositorWorker::stopPreview() { releasePreview(); }

void ShareCompositorWorker::releasePreview() {
    if (m_previewTimer != nullptr) {
        m_previewTimer->stop();
    }
    if (!m_preview) {
        return;
    }
    auto* c = m_connection->get();
    const Preview& preview = *m_preview;
    for (const xcb_render_picture_t picture : {preview.picture, preview.rootSource, preview.quibSource}) {
        if (picture != 0) {
            xcb_render_free_picture(c, picture);
        }
    }
    if (preview.pixmap != 0) {
        xcb_free_pixmap(c, preview.pixmap);
    }
    if (preview.segment != 0) {
        xcb_shm_detach(c, preview.segment);
    }
    m_connection->flush();
    if (preview.shm != nullptr) {
        ::shmdt(preview.shm);
    }
    m_preview.reset();
}

void ShareCompositorWorker::failPreview(const QString& problem) {
    const quint64 serial = m_preview ? m_preview->serial : 0;
    releasePreview();
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, serial, problem] { owner->deliverPreviewFailed(serial, problem); },
        Qt::QueuedConnection);
}

xcb_render_picture_t ShareCompositorWorker::scaledPicture(xcb_drawable_t drawable, bool includeInferiors,
                                                         QPoint origin) {
    auto* c = m_connection->get();
    const xcb_render_picture_t picture = xcb_generate_id(c);
    const std::uint32_t mode = includeInferiors ? XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS : XCB_SUBWINDOW_MODE_CLIP_BY_CHILDREN;
    xcb_render_create_picture(c, picture, drawable, m_rootFormat, XCB_RENDER_CP_SUBWINDOW_MODE, &mode);
    // Each frame pixel (x, y) reads the display at (origin + scale × (x, y)), filtered.
    const QSize size = m_preview->request.size;
    const QRect display = m_preview->request.display;
    const auto fixed = [](double value) { return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0)); };
    const xcb_render_transform_t transform = {
        fixed(display.width() / static_cast<double>(size.width())), 0, fixed(origin.x()),
        0, fixed(display.height() / static_cast<double>(size.height())), fixed(origin.y()),
        0, 0, fixed(1)};
    xcb_render_set_picture_transform(c, picture, transform);
    static constexpr char kFilter[] = "good";
    xcb_render_set_picture_filter(c, picture, sizeof kFilter - 1, kFilter, 0, nullptr);
    return picture;
}

void ShareCompositorWorker::previewTick() {
    if (!m_preview) {
        return;
    }
    auto* c = m_connection->get();
    if (xcb_connection_has_error(c) != 0) {
        failPreview(text("Quib lost its connection to the X server."));
        return;
    }
    Preview& preview = *m_preview;
    const QSize size = preview.request.size;
    xcb_render_picture_t source = 0;
    if (Window* quib = previewedWindow()) {
        // The filtered copy: composed straight at the preview's size while no capturer has the
        // window, else scaled from the capturer's full-size copy.
        if (updatePointer()) {
            m_dirty = true;
        }
        if (m_dirty || preview.composedFrame < 0) {
            compose();
        }
        if (m_frames == preview.composedFrame) {
            return;
        }
        preview.composedFrame = m_frames;
        // Composed at full size for a capturer: scaled from that copy.
        if (preview.scaledFrame != m_frames) {
            if (preview.quibWindow != quib->id) {
                if (preview.quibSource != 0) {
                    xcb_render_free_picture(c, preview.quibSource);
                }
                preview.quibSource = scaledPicture(quib->back, false, QPoint(0, 0));
                preview.quibWindow = quib->id;
            }
            source = preview.quibSource;
        }
    } else {
        // The display as the screen shows it: what an entire-screen share of it sends.
        if (preview.rootSource == 0) {
            preview.rootSource = scaledPicture(m_connection->root(), true, preview.request.display.topLeft());
        }
        source = preview.rootSource;
        preview.composedFrame = -1;
    }
    if (source != 0) {
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, preview.picture, 0, 0, 0, 0, 0, 0,
                             static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()));
    }
    QImage frame;
    if (!readPreview(frame)) {
        failPreview(text("Quib could not read the preview from the X server."));
        return;
    }
    // An unchanged picture is not sent again.
    if (frame == preview.last) {
        return;
    }
    preview.last = frame;
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner, serial = preview.serial, frame] { owner->deliverPreviewFrame(serial, frame); },
        Qt::QueuedConnection);
}

bool ShareCompositorWorker::readPreview(QImage& frame) {
    auto* c = m_connection->get();
    Preview& preview = *m_preview;
    const QSize size = preview.request.size;
    const auto width = static_cast<std::uint16_t>(size.width());
    const auto height = static_cast<std::uint16_t>(size.height());
    // Depth 24 in 32-bit pixels of the server's byte order, which is this machine's: Qt's RGB32
    // once the unused byte is set.
    if (preview.segment != 0) {
        auto reply = xcbReply(xcb_shm_get_image_reply, c,
                              xcb_shm_get_image(c, preview.pixmap, 0, 0, width, height, 0xFFFFFFFFu,
                                                XCB_IMAGE_FORMAT_Z_PIXMAP, preview.segment, 0));
        if (!reply) {
            return false;
        }
        frame = QImage(static_cast<const uchar*>(preview.shm), size.width(), size.height(), size.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    } else {
        auto reply = xcbReply(xcb_get_image_reply, c,
                              xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, preview.pixmap, 0, 0, width, height,
                                            0xFFFFFFFFu));
        if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4) {
            return false;
        }
        frame = QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), size.width() * 4,
                       QImage::Format_RGB32)
                    .copy();
    }
    auto* pixels = reinterpret_cast<std::uint32_t*>(frame.bits());
    const qsizetype count = static_cast<qsizetype>(size.width()) * size.height();
    for (qsizetype i = 0; i < count; ++i) {
        pixels[i] |= 0xFF000000u;
    }
    return true;
}

std::unique_ptr<ShareCompositorX11> ShareCompositorX11::create(const char* displayName, QObject* parent,
                                                               std::shared_ptr<WindowRedirectionX11> redirection) {
    auto connection = XcbConnection::open(displayName);
    if (!connection || !connection->isValid()) {
        return nullptr;
    }
    if (!redirection) {
        redirection = WindowRedirectionX11::open(displayName);
        if (!redirection) {
            return nullptr;
        }
    }
    return std::unique_ptr<ShareCompositorX11>(
        new ShareCompositorX11(std::move(connection), std::move(redirection), parent));
}

ShareCompositorX11::ShareCompositorX11(std::unique_ptr<XcbConnection> connection,
                                       std::shared_ptr<WindowRedirectionX11> redirection, QObject* parent)
    : ShareCompositor(parent) {
    const xcb_setup_t* setup = xcb_get_setup(connection->get());
    m_idBase = setup->resource_id_base;
    m_idMask = setup->resource_id_mask;
    redirection->addOwnClient(m_idBase, m_idMask);
    m_thread.setObjectName(QStringLiteral("Quib window"));
    m_worker = new ShareCompositorWorker(std::move(connection), std::move(redirection), this, &m_frames);
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

ShareCompositorX11::~ShareCompositorX11() {
    m_thread.quit();
    m_thread.wait();
}

void ShareCompositorX11::start(const std::vector<ShareWindowSpec>& windows, const ShareContent& content) {
    const std::uint64_t generation = ++m_generation;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, generation, windows, content] { worker->start(generation, windows, content); },
        Qt::QueuedConnection);
}

void ShareCompositorX11::stop() {
    ++m_generation;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stop(); }, Qt::QueuedConnection);
}

void ShareCompositorX11::setContent(const ShareContent& content) {
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, content] { worker->setContent(content); },
                              Qt::QueuedConnection);
}

void ShareCompositorX11::startPreview(quint64 serial, const SharePreviewRequest& request) {
    m_previewSerial = serial;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, serial, request] { worker->startPreview(serial, request); },
        Qt::QueuedConnection);
}

void ShareCompositorX11::stopPreview() {
    m_previewSerial = 0;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stopPreview(); }, Qt::QueuedConnection);
}

void ShareCompositorX11::deliverPreviewFrame(quint64 serial, const QImage& frame) {
    if (serial == m_previewSerial && serial != 0) {
        emit previewFrame(serial, frame);
    }
}

void ShareCompositorX11::deliverPreviewFailed(quint64 serial, const QString& problem) {
    if (serial == m_previewSerial && serial != 0) {
        emit previewFailed(serial, problem);
    }
}

void ShareCompositorX11::deliverStarted(std::uint64_t generation, const QList<WindowId>& windows) {
    if (generation == m_generation) {
        emit started(windows);
    }
}

void ShareCompositorX11::deliverFailed(std::uint64_t generation, const QString& problem) {
    if (generation == m_generation) {
        emit failed(problem);
    }
}

}  // namespace mosk
