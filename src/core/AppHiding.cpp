#include "MoskCore/AppHiding.h"

#include <algorithm>

namespace mosk::AppHiding {

// The app tables. Each app is listed under every id it has on Linux: the id of its
// native package's desktop entry, its lower-cased WM_CLASS class (used when no desktop
// entry is found) and its Flatpak id. Apps without a Linux version are not listed.

const std::set<std::string>& meetingApps() {
    static const std::set<std::string> apps{
        "Zoom",
        "zoom",
        "us.zoom.Zoom",  // Zoom
        "teams",
        "microsoft teams - preview",
        "com.microsoft.Teams",  // Microsoft Teams (classic)
        "webex",
        "ciscocollabhost",  // Webex
        "ringcentral",      // RingCentral
    };
    return apps;
}

const std::vector<std::string>& suggestedPrivateApps() {
    static const std::vector<std::string> apps{
        "slack",
        "com.slack.Slack",  // Slack
        "org.telegram.desktop",
        "telegramdesktop",  // Telegram
        "signal-desktop",
        "signal",
        "org.signal.Signal",  // Signal
        "discord",
        "com.discordapp.Discord",  // Discord
        "1password",               // 1Password
        "bitwarden",
        "com.bitwarden.desktop",  // Bitwarden
    };
    return apps;
}

std::vector<std::string> appsToHide(const std::vector<RunningApp>& running, const std::set<std::string>& hideList,
                                    bool hideAllOthers, const std::set<std::string>& protectedApps) {
    std::vector<std::string> result;
    for (const RunningApp& app : running) {
        if (app.isHidden || protectedApps.contains(app.bundleID)) {
            continue;
        }
        const bool hide = hideAllOthers ? app.hasWindowsOnScreen && !app.isActive : hideList.contains(app.bundleID);
        if (hide) {
            result.push_back(app.bundleID);
        }
    }
    return result;
}

std::string owningApp(std::string_view processID) {
    constexpr std::string_view kWebEngine = "com.apple.WebKit.";
    if (processID.starts_with(kWebEngine)) {
        return "com.apple.Safari";
    }
    constexpr std::string_view kHelper = ".helper";
    // ASCII folding is exact here: no other character folds to a letter of "helper".
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    const auto equalIgnoringCase = [&](char a, char b) { return lower(a) == lower(b); };
    auto from = processID.begin();
    while (true) {
        const auto found = std::search(from, processID.end(), kHelper.begin(), kHelper.end(), equalIgnoringCase);
        if (found == processID.end()) {
            return std::string(processID);
        }
        const auto after = found + static_cast<std::ptrdiff_t>(kHelper.size());
        // Only a whole ".helper" component counts: "com.helperapp.x" is an app of its own.
        if (after == processID.end() || *after == '.') {
            return std::string(processID.begin(), found);
        }
        from = found + 1;
    }
}

}  // namespace mosk::AppHiding
