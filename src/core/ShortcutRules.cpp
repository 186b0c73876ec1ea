#include "MoskCore/ShortcutRules.h"

#include <algorithm>
#include <array>

namespace mosk::ShortcutRules {

namespace {

using enum Modifier;

struct Reserved {
    std::uint32_t keyCode;
    Modifiers modifiers;
};

// Combinations the common desktops bind out of the box. A grab of one of them either fails
// or steals it from the desktop, so recording refuses them.
const std::array<Reserved, 20> kReserved{{
    {kTab, {Alt}},                                   // switch windows
    {kTab, {Alt, Shift}},   {kTab, {Super}},         // switch applications (GNOME)
    {kTab, {Super, Shift}}, {kDelete, {Ctrl, Alt}},  // log out
    {kEscape, {Ctrl, Alt}},                          // kill a window (KDE Plasma)
    {kSpace, {Super}},                               // switch input source (GNOME)
    {kF2, {Alt}},                                    // run command
    {kF4, {Alt}},                                    // close window
    {kT, {Ctrl, Alt}},                               // terminal
    {kL, {Ctrl, Alt}},                               // lock screen (KDE Plasma, Xfce, Cinnamon, MATE)
    {kL, {Super}},                                   // lock screen (GNOME)
    {kLeft, {Ctrl, Alt}},                            // switch workspace
    {kRight, {Ctrl, Alt}},  {kUp, {Ctrl, Alt}},     {kDown, {Ctrl, Alt}},
    {kLeft, {Super}},  // tile and maximise windows (GNOME, Cinnamon)
    {kRight, {Super}},      {kUp, {Super}},         {kDown, {Super}},
}};

}  // namespace

std::optional<std::string_view> message(Verdict verdict) {
    switch (verdict) {
    case Verdict::NeedsCommandOrControl:
        return "Include Ctrl or Super";
    case Verdict::TakenByApps:
        return "Apps use Ctrl shortcuts. Add Alt or Super";
    case Verdict::TakenBySystem:
        return "The desktop uses this one";
    case Verdict::Cancel:
    case Verdict::Clear:
    case Verdict::Accept:
        break;
    }
    return std::nullopt;
}

const std::set<std::uint32_t>& functionKeys() {
    static const std::set<std::uint32_t> keys{
        67,  68,  69,  70,  71,  72,  73,  74,  75, 76,  // F1 to F10
        95,  96,                                         // F11, F12
        191, 192, 193, 194, 195, 196, 197, 198,          // F13 to F20
    };
    return keys;
}

const std::set<std::uint32_t>& arrows() {
    static const std::set<std::uint32_t> keys{kLeft, kRight, kDown, kUp};
    return keys;
}

bool isTakenBySystem(std::uint32_t keyCode, Modifiers modifiers) {
    // The X server itself switches virtual terminals on Ctrl+Alt+F1 to F12: no program ever
    // receives them.
    const bool virtualTerminal =
        modifiers == Modifiers{Ctrl, Alt} && ((keyCode >= 67 && keyCode <= 76) || keyCode == 95 || keyCode == 96);
    if (virtualTerminal) {
        return true;
    }
    return std::any_of(kReserved.begin(), kReserved.end(), [&](const Reserved& reserved) {
        return reserved.keyCode == keyCode && reserved.modifiers == modifiers;
    });
}

Verdict verdict(std::uint32_t keyCode, Modifiers modifiers) {
    if (modifiers.isEmpty() && (keyCode == kBackSpace || keyCode == kDelete)) {
        return Verdict::Clear;
    }
    if (modifiers.isEmpty() && keyCode == kEscape) {
        return Verdict::Cancel;
    }
    if (isTakenBySystem(keyCode, modifiers)) {
        return Verdict::TakenBySystem;
    }
    if (functionKeys().contains(keyCode)) {
        return Verdict::Accept;
    }
    if (!modifiers.contains(Ctrl) && !modifiers.contains(Super)) {
        return Verdict::NeedsCommandOrControl;
    }
    if (modifiers == Modifiers{Ctrl} || modifiers == Modifiers{Ctrl, Shift}) {
        return Verdict::TakenByApps;
    }
    return Verdict::Accept;
}

}  // namespace mosk::ShortcutRules
