#include "FrameComposerX11.h"

#include <QPainter>
#include <QRegion>

#include <xcb/composite.h>

#include <cstring>
#include <vector>

namespace mosk {
namespace {

// The root window's wallpaper pixmap as desktop setters publish it, or none.
xcb_pixmap_t rootBackground(XcbConnection& connection) {
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        const xcb_atom_t atom = connection.atom(name);
        if (atom == XCB_ATOM_NONE) {
            continue;
        }
        auto* c = connection.get();
        auto reply =
            xcbReply(xcb_get_property_reply, c, xcb_get_property(c, 0, connection.root(), atom, XCB_ATOM_PIXMAP, 0, 1));
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4) {
            xcb_pixmap_t pixmap = 0;
            std::memcpy(&pixmap, xcb_get_property_value(reply.get()), sizeof pixmap);
            if (pixmap != XCB_NONE) {
                return pixmap;
            }
        }
    }
    return XCB_NONE;
}

QImage imageFromReply(const xcb_get_image_reply_t& reply, int width, int height, bool hasAlpha) {
    const int length = xcb_get_image_data_length(&reply);
    const int stride = width * 4;
    if (width <= 0 || height <= 0 || length < stride * height) {
        return {};
    }
    QImage image(width, height, hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    const uint8_t* data = xcb_get_image_data(&reply);
    for (int row = 0; row < height; ++row) {
        std::memcpy(image.scanLine(row), data + static_cast<std::ptrdiff_t>(row) * stride, static_cast<size_t>(stride));
    }
    return image;
}

struct TopLevel {
    xcb_window_t id = 0;
    QRect outer;  // with its border, in root coordinates
    bool hasAlpha = false;
};

}  // namespace

std::unique_ptr<FrameComposerX11> FrameComposerX11::open(const char* displayName,
                                                         std::function<bool(std::uint32_t)> isOwnWindow) {
    auto connection = XcbConnection::open(displayName);
    if (!connection || !connection->isValid()) {
        return nullptr;
    }
    return std::unique_ptr<FrameComposerX11>(new FrameComposerX11(std::move(connection), std::move(isOwnWindow)));
}

FrameComposerX11::FrameComposerX11(std::unique_ptr<XcbConnection> connection,
                                   std::function<bool(std::uint32_t)> isOwnWindow)
    : m_connection(std::move(connection)), m_isOwnWindow(std::move(isOwnWindow)) {
    auto* c = m_connection->get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t depth = m_connection->screen()->root_depth;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
        if (formats.data->depth == depth) {
            m_supportsFormat = (depth == 24 || depth == 32) && formats.data->bits_per_pixel == 32 &&
                               setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        }
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_composite_id);
    if (extension != nullptr && extension->present != 0) {
        auto version = xcbReply(xcb_composite_query_version_reply, c, xcb_composite_query_version(c, 0, 4));
        // Naming a window's pixmap came with 0.2.
        m_hasComposite = version && (version->major_version > 0 || version->minor_version >= 2);
    }
}

FrameComposerX11::~FrameComposerX11() = default;

int FrameComposerX11::connectionFd() const { return xcb_get_file_descriptor(m_connection->get()); }

QRect FrameComposerX11::screenRect() const {
    const xcb_screen_t* screen = m_connection->screen();
    return {0, 0, screen->width_in_pixels, screen->height_in_pixels};
}

void FrameComposerX11::start() {
    if (m_started || !m_hasComposite) {
        return;
    }
    m_started = true;
    auto* c = m_connection->get();
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_connection->root(), XCB_CW_EVENT_MASK, &mask);
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, m_connection->root()));
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            auto attributes =
                xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, children[i]));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && isOwnTopLevel(children[i])) {
                m_ownShown.insert(children[i]);
            }
        }
    }
    m_connection->flush();
}

void FrameComposerX11::processEvents() {
    auto* c = m_connection->get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            // A window manager reparents a client into its frame before it maps the frame,
            // so by now the frame holds the client that tells whose window it is.
            if (map->event == m_connection->root() && isOwnTopLevel(map->window)) {
                m_ownShown.insert(map->window);
            }
            break;
        }
        case XCB_UNMAP_NOTIFY:
            m_ownShown.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            break;
        case XCB_DESTROY_NOTIFY:
            m_ownShown.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            break;
        case XCB_REPARENT_NOTIFY: {
            // Taken off the root (into a window manager's frame, which maps in its place).
            auto* reparent = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            if (reparent->parent != m_connection->root()) {
                m_ownShown.erase(reparent->window);
            }
            break;
        }
        default:
            break;
        }
        std::free(event);
    }
    m_connection->flush();
}

bool FrameComposerX11::anyViewable(const QList<std::uint32_t>& windows) {
    auto* c = m_connection->get();
    std::vector<xcb_get_window_attributes_cookie_t> cookies;
    cookies.reserve(static_cast<size_t>(windows.size()));
    for (const std::uint32_t window : windows) {
        cookies.push_back(xcb_get_window_attributes(c, window));
    }
    bool any = false;
    for (const auto cookie : cookies) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply, c, cookie);
        any = any || (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE);
    }
    return any;
}

bool FrameComposerX11::isOwnTopLevel(xcb_window_t window) {
    if (m_isOwnWindow && m_isOwnWindow(window)) {
        return true;
    }
    auto* c = m_connection->get();
    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
    if (!tree) {
        return false;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (m_isOwnWindow && m_isOwnWindow(children[i])) {
            return true;
        }
    }
    return false;
}

xcb_window_t FrameComposerX11::topLevelOf(xcb_window_t window) {
    auto* c = m_connection->get();
    const xcb_window_t root = m_connection->root();
    for (int depth = 0; depth < 32 && window != XCB_NONE && window != root; ++depth) {
        auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, window));
        if (!tree) {
            return XCB_NONE;
        }
        if (tree->parent == root) {
            return window;
        }
        window = tree->parent;
    }
    return XCB_NONE;
}

QImage FrameComposerX11::readDrawable(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha) {
    if (rect.isEmpty()) {
        return {};
    }
    auto* c = m_connection->get();
    auto reply = xcbReply(xcb_get_image_reply, c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(rect.x()),
                                        static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                                        static_cast<uint16_t>(rect.height()), ~0u));
    return reply ? imageFromReply(*reply, rect.width(), rect.height(), hasAlpha) : QImage();
}

QImage FrameComposerX11::grabRoot(const QRect& area) {
    if (!m_supportsFormat || area.isEmpty()) {
        return {};
    }
    QImage frame(area.size(), QImage::Format_RGB32);
    if (frame.isNull()) {
        return {};
    }
    const QRect onScreen = area & screenRect();
    if (onScreen != area) {
        frame.fill(Qt::black);
    }
    if (onScreen.isEmpty()) {
        return frame;
    }
    QImage pixels = readDrawable(m_connection->root(), onScreen, false);
    if (pixels.isNull()) {
        return {};
    }
    if (onScreen == area) {
        return pixels;
    }
    QPainter painter(&frame);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(onScreen.topLeft() - area.topLeft(), pixels);
    return frame;
}

QImage FrameComposerX11::compose(const QRect& area, const QList<std::uint32_t>& leftOut) {
    QImage frame = grabRoot(area);
    if (frame.isNull() || leftOut.isEmpty()) {
        return frame;
    }
    auto* c = m_connection->get();
    const xcb_window_t root = m_connection->root();

    std::unordered_set<xcb_window_t> leftOutTopLevels;
    for (const std::uint32_t window : leftOut) {
        if (const xcb_window_t topLevel = topLevelOf(window); topLevel != XCB_NONE) {
            leftOutTopLevels.insert(topLevel);
        }
    }

    auto tree = xcbReply(xcb_query_tree_reply, c, xcb_query_tree(c, root));
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
    std::vector<xcb_get_geometry_cookie_t> geometryCookies;
    attributeCookies.reserve(static_cast<size_t>(count));
    geometryCookies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        attributeCookies.push_back(xcb_get_window_attributes(c, children[i]));
        geometryCookies.push_back(xcb_get_geometry(c, children[i]));
    }
    // Bottom to top, as the server stacks them.
    std::vector<TopLevel> shown;
    QRegion hidden;
    for (int i = 0; i < count; ++i) {
        auto attributes = xcbReply(xcb_get_window_attributes_reply, c, attributeCookies[static_cast<size_t>(i)]);
        auto geometry = xcbReply(xcb_get_geometry_reply, c, geometryCookies[static_cast<size_t>(i)]);
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
            continue;
        }
        const int border = geometry->border_width;
        const QRect outer(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
        if (leftOutTopLevels.contains(children[i])) {
            hidden += outer & area;
        } else {
            shown.push_back({children[i], outer, geometry->depth == 32});
        }
    }
    if (hidden.isEmpty()) {
        return frame;
    }

    QPainter painter(&frame);
    painter.translate(-area.topLeft());
    painter.setClipRegion(hidden);
    painter.fillRect(area, Qt::black);
    if (const xcb_pixmap_t background = rootBackground(*m_connection); background != XCB_NONE) {
        for (const QRect& rect : hidden) {
            const QImage pixels = readDrawable(background, rect & screenRect(), false);
            if (!pixels.isNull()) {
                painter.drawImage(rect.topLeft(), pixels);
            }
        }
    }

    // Only the parts under the left-out windows are read, each window's pixmap named and read
    // in one round of requests.
    struct Read {
        const TopLevel* window;
        QRegion clip;
        QRect rect;  // in the window's outer coordinates
        xcb_pixmap_t pixmap;
        xcb_get_image_cookie_t cookie;
    };
    std::vector<Read> reads;
    for (const TopLevel& window : shown) {
        const QRegion clip = hidden & window.outer;
        if (clip.isEmpty()) {
            continue;
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_composite_name_window_pixmap(c, window.id, pixmap);
        const QRect rect = clip.boundingRect().translated(-window.outer.topLeft());
        reads.push_back({&window, clip, rect, pixmap,
                         xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, static_cast<int16_t>(rect.x()),
                                       static_cast<int16_t>(rect.y()), static_cast<uint16_t>(rect.width()),
                                       static_cast<uint16_t>(rect.height()), ~0u)});
    }
    for (Read& read : reads) {
        auto reply = xcbReply(xcb_get_image_reply, c, read.cookie);
        xcb_free_pixmap(c, read.pixmap);
        QImage pixels =
            reply ? imageFromReply(*reply, read.rect.width(), read.rect.height(), read.window->hasAlpha) : QImage();
        if (pixels.isNull()) {
            // Not redirected (one of our own windows shown with protection off, or a window
            // mapped a moment ago): what the window shows on screen is all there is.
            pixels = readDrawable(read.window->id, read.rect, read.window->hasAlpha);
        }
        if (pixels.isNull()) {
            continue;
        }
        painter.setClipRegion(read.clip);
        painter.setCompositionMode(read.window->hasAlpha ? QPainter::CompositionMode_SourceOver
                                                         : QPainter::CompositionMode_Source);
        painter.drawImage(read.window->outer.topLeft() + read.rect.topLeft(), pixels);
    }
    m_connection->flush();
    return frame;
}

}  // namespace mosk
