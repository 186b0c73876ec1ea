/*
 * Finds the name a monitor gives itself in its EDID and maps RandR output names to it. One
 * function parses the raw bytes and touches no display; the other asks the X server for each
 * connected output's EDID property and passes it through the parser. Outputs that give no usable
 * name are left out of the result, so a caller must expect missing entries.
 */
#include "x11/MonitorNames.h"

#include <xcb/randr.h>

#include <algorithm>
#include <array>

namespace mosk {

namespace {
constexpr std::array<unsigned char, 8> kHeader{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr int kBlockSize = 128;
constexpr std::array<int, 4> kDescriptorOffsets{54, 72, 90, 108};
constexpr int kDescriptorSize = 18;
constexpr unsigned char kMonitorNameTag = 0xFC;
}  // namespace

QString edidMonitorName(const QByteArray& edid) {
    // The size is checked first: the header comparison and the descriptor reads below stay inside
    // these 128 bytes (the last descriptor covers bytes 108 to 125).
    if (edid.size() < kBlockSize ||
        !std::equal(kHeader.begin(), kHeader.end(), reinterpret_cast<const unsigned char*>(edid.constData()))) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(edid.constData());
    for (const int offset : kDescriptorOffsets) {
        const unsigned char* descriptor = bytes + offset;
        // A display descriptor starts with a zero pixel clock and a zero byte; its tag follows.
        if (descriptor[0] != 0 || descriptor[1] != 0 || descriptor[2] != 0 || descriptor[3] != kMonitorNameTag) {
            continue;
        }
        QString name;
        // The text starts at byte 5, which leaves at most 13 characters; a shorter name ends at a
        // line feed or a zero.
        for (int i = 5; i < kDescriptorSize; ++i) {
            const unsigned char c = descriptor[i];
            if (c == 0x0A || c == 0x00) {
                break;
            }
            if (c >= 0x20 && c < 0x7F) {
                name.append(QLatin1Char(static_cast<char>(c)));
            }
        }
        return name.trimmed();
    }
    return {};
}

QHash<QString, QString> monitorNamesByOutput(XcbConnection& connection) {
    QHash<QString, QString> names;
    auto* c = connection.get();
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr == nullptr || !randr->present) {
        return names;
    }
    auto version = xcbReply(xcb_randr_query_version_reply, c, xcb_randr_query_version(c, 1, 3));
    // 1.2 is turned down, 1.3 and 2.0 pass: the "current" resources request used below came with
    // RandR 1.3.
    if (!version || (version->major_version == 1 && version->minor_version < 3)) {
        return names;
    }
    auto resources = xcbReply(xcb_randr_get_screen_resources_current_reply, c,
                              xcb_randr_get_screen_resources_current(c, connection.root()));
    if (!resources) {
        return names;
    }
    const xcb_atom_t edidAtom = connection.atom("EDID");
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        auto info = xcbReply(xcb_randr_get_output_info_reply, c,
                             xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp));
        if (!info || info->connection != XCB_RANDR_CONNECTION_CONNECTED) {
            continue;
        }
        const QString output =
            QString::fromUtf8(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                              xcb_randr_get_output_info_name_length(info.get()));
        // The length counts 4-byte units, so up to 512 bytes are read, enough for the base block
        // the parser needs.
        auto property = xcbReply(xcb_randr_get_output_property_reply, c,
                                 xcb_randr_get_output_property(c, outputs[i], edidAtom, XCB_ATOM_ANY, 0, 128, 0, 0));
        // An output without the property answers with format 0, so it is skipped here too.
        if (!property || property->format != 8) {
            continue;
        }
        const QByteArray edid(reinterpret_cast<const char*>(xcb_randr_get_output_property_data(property.get())),
                              xcb_randr_get_output_property_data_length(property.get()));
        if (const QString name = edidMonitorName(edid); !name.isEmpty()) {
            names.insert(output, name);
        }
    }
    return names;
}

}  // namespace mosk
