#include "Symbols.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <utility>

namespace mosk {

namespace {

Q_LOGGING_CATEGORY(lcSymbols, "mosk.theme.symbols")

struct Entry {
    const char16_t* name;
    char32_t codepoint;  // Material Icons code point; the comment names the icon.
};

// Sorted by name (binary search below; a test checks the order).
constexpr std::array kTable{
    Entry{u"app.dashed", 0xe5c3},                   // apps
    Entry{u"arrow.clockwise", 0xe5d5},              // refresh
    Entry{u"arrow.counterclockwise", 0xe042},       // replay
    Entry{u"arrow.down.circle", 0xf181},            // arrow_circle_down
    Entry{u"arrow.right.circle.fill", 0xe5c8},      // arrow_forward
    Entry{u"arrowtriangle.left.fill", 0xe5de},      // arrow_left
    Entry{u"arrowtriangle.right.fill", 0xe5df},     // arrow_right
    Entry{u"bell.badge.fill", 0xe7f7},              // notifications_active
    Entry{u"camera.viewfinder", 0xe3b4},            // center_focus_strong
    Entry{u"checkmark", 0xe5ca},                    // check
    Entry{u"checkmark.circle", 0xe92d},             // check_circle_outline
    Entry{u"checkmark.circle.fill", 0xe86c},        // check_circle
    Entry{u"checkmark.shield.fill", 0xe8e8},        // verified_user
    Entry{u"chevron.backward", 0xe2ea},             // arrow_back_ios_new
    Entry{u"chevron.forward", 0xe5e1},              // arrow_forward_ios
    Entry{u"chevron.left", 0xe2ea},                 // arrow_back_ios_new
    Entry{u"chevron.right", 0xe5e1},                // arrow_forward_ios
    Entry{u"chevron.up.chevron.down", 0xe5d7},      // unfold_more
    Entry{u"circle.lefthalf.filled", 0xeb37},       // contrast
    Entry{u"command", 0xe312},                      // keyboard
    Entry{u"cursorarrow", 0xe762},                  // ads_click (a mouse pointer)
    Entry{u"cursorarrow.slash", 0xf1ef},            // near_me_disabled
    Entry{u"display", 0xef5b},                      // monitor
    Entry{u"display.2", 0xe30c},                    // desktop_windows
    Entry{u"doc.on.clipboard", 0xe14f},             // content_paste
    Entry{u"doc.on.doc", 0xe14d},                   // content_copy
    Entry{u"dock.rectangle", 0xe06c},               // call_to_action
    Entry{u"ellipsis", 0xe5d3},                     // more_horiz
    Entry{u"exclamationmark.triangle", 0xe002},     // warning
    Entry{u"exclamationmark.triangle.fill", 0xe002},// warning
    Entry{u"eye", 0xe8f4},                          // visibility
    Entry{u"eye.fill", 0xe8f4},                     // visibility
    Entry{u"eye.slash", 0xe8f5},                    // visibility_off
    Entry{u"eye.slash.fill", 0xe8f5},               // visibility_off
    Entry{u"gauge.with.needle", 0xe9e4},            // speed
    Entry{u"gearshape", 0xe8b8},                    // settings
    Entry{u"gearshape.fill", 0xe8b8},               // settings
    Entry{u"globe", 0xe894},                        // language
    Entry{u"house", 0xe88a},                        // home
    Entry{u"info.circle", 0xe88e},                  // info
    Entry{u"keyboard", 0xe312},                     // keyboard
    Entry{u"lock.fill", 0xe897},                    // lock
    Entry{u"lock.shield", 0xe32a},                  // security
    Entry{u"macwindow", 0xe069},                    // web_asset
    Entry{u"magnifyingglass", 0xe8b6},              // search
    Entry{u"menubar.dock.rectangle", 0xe871},       // dashboard
    Entry{u"menubar.rectangle", 0xe06b},            // branding_watermark
    Entry{u"mic", 0xe02a},                          // mic_none
    Entry{u"mic.fill", 0xe029},                     // mic
    Entry{u"mic.slash", 0xe02b},                    // mic_off
    Entry{u"minus", 0xe15b},                        // remove
    Entry{u"minus.circle.fill", 0xe15c},            // remove_circle
    Entry{u"note.text", 0xe873},                    // description
    Entry{u"pause.circle", 0xe036},                 // pause_circle_outline
    Entry{u"pause.circle.fill", 0xe035},            // pause_circle_filled
    Entry{u"pause.fill", 0xe034},                   // pause
    Entry{u"person.crop.rectangle.stack", 0xe03f},  // recent_actors
    Entry{u"photo", 0xe410},                        // photo
    Entry{u"photo.badge.checkmark", 0xe3f4},        // image
    Entry{u"play.fill", 0xe037},                    // play_arrow
    Entry{u"play.rectangle", 0xf06a},               // smart_display
    Entry{u"plus", 0xe145},                         // add
    Entry{u"power", 0xe8ac},                        // power_settings_new
    Entry{u"questionmark.circle", 0xe8fd},          // help_outline
    Entry{u"rectangle.compress.vertical", 0xe5d6},  // unfold_less
    Entry{u"rectangle.dashed", 0xe3c2},             // crop_free
    Entry{u"rectangle.expand.vertical", 0xe5d7},    // unfold_more
    Entry{u"rectangle.on.rectangle", 0xe3e0},       // filter_none
    Entry{u"shield.slash", 0xe9d4},                 // remove_moderator
    Entry{u"square.and.pencil", 0xe3c9},            // edit
    Entry{u"square.grid.2x2", 0xe9b0},              // grid_view
    Entry{u"square.stack.3d.down.forward", 0xe53b}, // layers
    Entry{u"text.alignleft", 0xe236},               // format_align_left
    Entry{u"text.viewfinder", 0xe5fa},              // document_scanner
    Entry{u"textformat", 0xe165},                   // text_format
    Entry{u"trash", 0xe872},                        // delete
    Entry{u"wifi.exclamationmark", 0xe648},         // wifi_off
    Entry{u"xmark", 0xe5cd},                        // close
    Entry{u"xmark.circle.fill", 0xe5c9},            // cancel
};

constexpr char32_t kFallback = 0xe8fd;  // help_outline

constexpr const char* kInstalledFont =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

}  // namespace

Symbols::Symbols(QObject* parent) : QObject(parent) {}

Symbols* Symbols::create(QQmlEngine*, QJSEngine*) {
    ensureFont();
    return new Symbols();
}

std::optional<char32_t> Symbols::codepoint(QStringView name) {
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), name,
                                     [](const Entry& entry, QStringView key) { return QStringView(entry.name) < key; });
    if (it == kTable.end() || QStringView(it->name) != name)
        return std::nullopt;
    return it->codepoint;
}

QString Symbols::glyphFor(QStringView name) {
    if (const auto code = codepoint(name)) {
        const char32_t ucs4 = *code;
        return QString::fromUcs4(&ucs4, 1);
    }
    qCWarning(lcSymbols) << "no glyph for the symbol" << name;
    return QString::fromUcs4(&kFallback, 1);
}

QStringList Symbols::names() {
    QStringList result;
    result.reserve(static_cast<qsizetype>(kTable.size()));
    for (const Entry& entry : kTable)
        result << QString::fromUtf16(entry.name);
    return result;
}

bool Symbols::ensureFont() {
    static int registered = -1;
    if (registered >= 0 && !QFontDatabase::applicationFontFamilies(registered).isEmpty())
        return true;
    const bool listed = QFontDatabase::families().contains(fontFamily());
    // fontconfig may list the family from the package's WOFF2 file, which FreeType inflates
    // whenever it opens the face (some 10 ms at start-up). The TrueType file registered after
    // the system's fonts takes its place. It is added once the database has been filled: added
    // before, the system's entry would be registered after it and win again.
    const QString file = QString::fromLatin1(kInstalledFont);
    if (!QFileInfo::exists(file))
        return listed;
    registered = QFontDatabase::addApplicationFont(file);
    return listed || (registered >= 0 && QFontDatabase::applicationFontFamilies(registered).contains(fontFamily()));
}

}  // namespace mosk
