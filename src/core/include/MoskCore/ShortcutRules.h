#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <string_view>

namespace mosk {

// Judges a key press made while a global shortcut is being recorded, before anything is
// stored. Key codes are X11 keycodes (physical keys); modifiers are X11 modifier masks.
// The desktop roles are: Ctrl is the apps' command key, Alt the option key, Super the
// system's control key. Pure functions; any thread.
namespace ShortcutRules {

enum class Modifier : std::uint32_t {
    Shift = 0x1,
    Ctrl = 0x4,
    Alt = 0x8,
    Super = 0x40,
};

// A set of modifiers held in X11 mask bits. Bits other than Shift, Ctrl, Alt and Super
// (Lock, NumLock, buttons, layout group) are dropped on construction.
struct Modifiers {
    static constexpr std::uint32_t kKnownBits = 0x1 | 0x4 | 0x8 | 0x40;

    std::uint32_t rawValue = 0;

    constexpr Modifiers() = default;
    constexpr explicit Modifiers(std::uint32_t x11Mask) : rawValue(x11Mask & kKnownBits) {}
    constexpr Modifiers(std::initializer_list<Modifier> members) {
        for (Modifier member : members) {
            rawValue |= static_cast<std::uint32_t>(member);
        }
    }

    constexpr bool contains(Modifier member) const { return (rawValue & static_cast<std::uint32_t>(member)) != 0; }
    constexpr bool isEmpty() const { return rawValue == 0; }
    friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

enum class Verdict {
    Cancel,                 // stop recording, change nothing
    Clear,                  // remove the action's shortcut
    Accept,                 // store the combination
    NeedsCommandOrControl,  // refused: neither Ctrl nor Super is held
    TakenByApps,            // refused: Ctrl alone or Ctrl+Shift is what apps use
    TakenBySystem,          // refused: the desktop keeps this combination
};

// The refusal text shown under the shortcut's row; absent for Cancel, Clear and Accept.
std::optional<std::string_view> message(Verdict verdict);

// X11 keycodes the rules name.
inline constexpr std::uint32_t kEscape = 9;
inline constexpr std::uint32_t kBackSpace = 22;
inline constexpr std::uint32_t kTab = 23;
inline constexpr std::uint32_t kL = 46;
inline constexpr std::uint32_t kT = 28;
inline constexpr std::uint32_t kSpace = 65;
inline constexpr std::uint32_t kF2 = 68;
inline constexpr std::uint32_t kF4 = 70;
inline constexpr std::uint32_t kUp = 111;
inline constexpr std::uint32_t kLeft = 113;
inline constexpr std::uint32_t kRight = 114;
inline constexpr std::uint32_t kDown = 116;
inline constexpr std::uint32_t kDelete = 119;

// F1 to F20 (F1 first) and the four arrows; built on first use, constant after.
const std::set<std::uint32_t>& functionKeys();
const std::set<std::uint32_t>& arrows();

Verdict verdict(std::uint32_t keyCode, Modifiers modifiers);

// Whether common Linux desktops (GNOME, KDE Plasma, Xfce, Cinnamon, MATE) keep this exact
// combination for themselves; the modifier set must be equal, not merely contain it.
bool isTakenBySystem(std::uint32_t keyCode, Modifiers modifiers);

}  // namespace ShortcutRules

}  // namespace mosk
