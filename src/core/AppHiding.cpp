#include "MoskCore/AppHiding.h"

#include <algorithm>

namespace mosk::AppHiding {

// The app tables. Each app is listed under every id it has on Linux: the id of its
// native package's desktop entry, its lower-cased WM_CLASS class (used when no desktop
// entry is found) and its Flatpak id. Apps without a Linux version are not listed.

namespace {

using Group = std::vector<std::string>;

const std::vector<Group>& meetingAppGroups() {
    static const std::vector<Group> groups{
        {"Zoom", "zoom", "us.zoom.Zoom"},
        {"teams", "microsoft teams - preview", "com.microsoft.Teams"},  // Microsoft Teams (classic)
        {"webex", "ciscocollabhost"},
        {"ringcentral"},
    };
    return groups;
}

const std::vector<Group>& suggestedAppGroups() {
    static const std::vector<Group> groups{
        {"slack", "com.slack.Slack"},
        {"org.telegram.desktop", "telegramdesktop"},
        {"signal-desktop", "signal", "org.signal.Signal"},
        {"discord", "com.discordapp.Discord"},
        {"1password"},
        {"bitwarden", "com.bitwarden.desktop"},
    };
    return groups;
}

}  // namespace

const std::set<std::string>& meetingApps() {
    static const std::set<std::string> apps = [] {
        std::set<std::string> all;
        for (const Group& group : meetingAppGroups()) {
            all.insert(group.begin(), group.end());
        }
        return all;
    }();
    return apps;
}

const std::vector<std::string>& suggestedPrivateApps() {
    static const std::vector<std::string> apps = [] {
        std::vector<std::string> all;
        for (const Group& group : suggestedAppGroups()) {
            all.insert(all.end(), group.begin(), group.end());
        }
        return all;
    }();
    return apps;
}

const std::vector<std::vector<std::string>>& knownAppIds() {
    static const std::vector<std::vector<std::string>> groups = [] {
        std::vector<Group> all = meetingAppGroups();
        all.insert(all.end(), suggestedAppGroups().begin(), suggestedAppGroups().end());
        return all;
    }();
    return groups;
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
