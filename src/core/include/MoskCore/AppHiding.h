#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace mosk {

// Which running apps to hide while the entire screen is shared, which apps are never
// hidden, which apps are proposed as private, and which app an auxiliary process belongs
// to. An app is named by its app id: its desktop entry id (`us.zoom.Zoom`, `slack`) when
// one is known, else the lower-cased WM_CLASS class. Pure functions and constant tables;
// identifiers are compared exactly (case-sensitive). Main thread.
namespace AppHiding {

struct RunningApp {
    std::string bundleID;  // the app id
    bool isHidden = false;
    bool isActive = false;
    bool hasWindowsOnScreen = false;

    friend bool operator==(const RunningApp&, const RunningApp&) = default;
};

// Meeting apps: never hidden, and never left out of a share by the hide-all-others option.
const std::set<std::string>& meetingApps();

// Apps proposed as private (messaging, chat, password managers), in the order they are
// offered and seeded.
const std::vector<std::string>& suggestedPrivateApps();

// The apps of the two tables above, each as the list of every id it has (the first one
// that of its native desktop entry): ids in one list name one app.
const std::vector<std::vector<std::string>>& knownAppIds();

// The app ids to hide, in the order of `running` (an app listed twice comes out twice).
// Apps already hidden and apps in `protectedApps` are never listed. With `hideAllOthers`
// every app that has windows on screen and is not active is listed and `hideList` is not
// consulted; without it exactly the apps in `hideList` are listed.
std::vector<std::string> appsToHide(const std::vector<RunningApp>& running, const std::set<std::string>& hideList,
                                    bool hideAllOthers, const std::set<std::string>& protectedApps);

// The app a process belongs to: an id with a ".helper" component (any case, followed by
// "." or the end) belongs to the id before it; anything else to itself.
std::string owningApp(std::string_view processID);

}  // namespace AppHiding

}  // namespace mosk
