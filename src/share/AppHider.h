#pragma once

#include "MoskCore/AppHiding.h"
#include "api/MicrophoneUsers.h"
#include "api/WindowInventory.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace mosk {

class AppIdentity;
class Processes;

// The other apps on the desktop, for the share policy and the content filter: which use the
// microphone, which must never be hidden, which run; and hiding apps for an entire-screen
// share and showing them again.
//
// An app runs while it owns a managed NORMAL or DIALOG window (a window's owner is its app id,
// see AppIdentity). It is hidden while every such window is minimised. Hiding minimises its
// windows (ICCCM iconify) and records which; showing again restores only the recorded windows
// that are still minimised, so a window the user had minimised before stays so.
//
// The microphone is asked off the main thread: appsUsingMicrophone() answers at once with the
// last answer of the sound server and asks it again; microphoneUsersChanged() tells when an
// answer differs. A recording process that owns no window counts as the app of the nearest
// parent process that does (a browser records from a helper process), else as its installed
// app, else not at all.
//
// Main thread only. A window list that cannot be read makes every answer empty, as no answer.
class AppHider : public QObject {
    Q_OBJECT

public:
    AppHider(WindowInventory& windows, AppIdentity& identity, MicrophoneUsers& microphone, Processes& processes,
             QObject* parent = nullptr);
    ~AppHider() override;

    // This program's own app id (empty when it has none); never in runningApps().
    void setOwnAppId(const QString& id) { m_ownAppId = id.toStdString(); }

    // The apps whose recording ran at the last answer; asks again.
    std::set<std::string> appsUsingMicrophone();
    // The apps whose recording ran at the last answer, without asking again.
    const std::set<std::string>& lastMicrophoneUsers() const { return m_microphoneApps; }
    // Asks the sound server now (the answer comes with microphoneUsersChanged() when it differs).
    void refreshMicrophoneUsers();
    // Meeting apps (folded to the ids they are known by here), the microphone users and this app.
    std::set<std::string> protectedApps();
    // The processes owning a window on screen at layer 0.
    std::set<std::int64_t> pidsWithWindowsOnScreen();
    // One entry per running app other than this one, in the order their windows stack, front first.
    std::vector<AppHiding::RunningApp> runningApps();

    // Minimises every window of these apps that is not minimised yet and records it; returns
    // the apps of which at least one window was minimised, each once, in the given order.
    std::vector<std::string> hide(const std::vector<std::string>& appIds);
    // Restores the recorded windows of these apps that are still minimised, and forgets them.
    void unhide(const std::vector<std::string>& appIds);

signals:
    void microphoneUsersChanged();

private:
    struct Window {
        WindowInfo info;
        std::string app;
    };
    std::vector<Window> appWindows(bool& ok);
    void microphoneFound(const std::vector<MicrophoneUse>& uses);

    WindowInventory& m_windows;
    AppIdentity& m_identity;
    MicrophoneUsers& m_microphone;
    Processes& m_processes;
    std::string m_ownAppId;
    bool m_queryRunning = false;
    std::set<std::string> m_microphoneApps;
    std::vector<std::pair<WindowId, std::string>> m_hiddenWindows;  // what hide() minimised
};

}  // namespace mosk
