/*
 * Maps the inputs to what the panel shows in two pure steps: modeOf() picks one mode by priority,
 * and present() turns that mode into texts and a tint. The getters run both steps on each read, so
 * nothing derived is stored that could go stale.
 */
#include "QuibModeState.h"

namespace mosk {

QuibModeState::Mode QuibModeState::modeOf(const Inputs& inputs) {
    using Target = ShareCheck::Target;
    // Checked first because it overrides a working window: with the entire screen shared and isOn
    // true, the panel still asks the user to switch.
    if (inputs.target == Target::EntireScreen || inputs.target == Target::EntireScreenCaptured) {
        return Mode::EntireScreen;
    }
    if (inputs.isBeingShared) {
        return Mode::BeingShared;
    }
    // Comes before the copying check, so a window that is on is shown as on even if
    // hasScreenRecording is false.
    if (inputs.isOn) {
        return Mode::On;
    }
    if (inputs.isStarting) {
        return Mode::Starting;
    }
    if (!inputs.hasScreenRecording) {
        return Mode::NeedsPermission;
    }
    return Mode::Ready;
}

// The inputs only refine the wording within a mode: runsAlways for Ready, and captured or shared
// for EntireScreen.
QuibModeState::Presentation QuibModeState::present(Mode mode, const Inputs& inputs) {
    const QString share = tr("Share the “Quib” window");
    switch (mode) {
    case Mode::Ready:
        return {share, {}, Tint::Secondary,
                inputs.runsAlways ? tr("It shows up in your window list in a moment.")
                                  : tr("It shows up in your call's window list when a call starts. Pick it instead "
                                       "of your entire screen.")};
    case Mode::Starting:
        return {share, tr("Starting"), Tint::Secondary, tr("Getting it ready…")};
    case Mode::On:
        return {share, {}, Tint::On, tr("It's in your call's window list now. Others see your screen without these:")};
    case Mode::BeingShared:
        return {tr("You're sharing the “Quib” window"), {}, Tint::On, tr("Others see your screen without these:")};
    case Mode::EntireScreen:
        return {share, tr("Entire screen"), Tint::Live,
                inputs.target == ShareCheck::Target::EntireScreenCaptured
                    ? tr("An app is capturing your entire screen. If you're sharing it, switch to the “Quib” window.")
                    : tr("You're sharing your entire screen. Switch to the “Quib” window.")};
    case Mode::NeedsPermission:
        // There is no permission to grant on X11: what can be missing is the display server's
        // support for copying windows, which no setting here can add.
        return {share, tr("Unavailable"), Tint::Warning,
                tr("This display server can't copy your screen, so the “Quib” window can't run here.")};
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a new mode isn't handled.
    return {};
}

}  // namespace mosk
