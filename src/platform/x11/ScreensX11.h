#pragma once

#include "api/Screens.h"
#include "x11/XcbConnection.h"

#include <QHash>

#include <memory>

class QProcess;
class QScreen;

namespace mosk {

// Displays from Qt's xcb screens (their available geometry follows _NET_WORKAREA; named by
// the monitor's EDID where it has a name, else by the output), the
// pointer from the X server, and reduce motion from the desktop's animation setting
// (GNOME's org.gnome.desktop.interface enable-animations, read once in the background
// through the gsettings tool; off until it answers, and where there is none). Main thread only.
class ScreensX11 final : public Screens {
    Q_OBJECT

public:
    // Null when Qt does not run on xcb.
    static std::unique_ptr<ScreensX11> create(QObject* parent = nullptr);
    ~ScreensX11() override;

    QList<ScreenArea> screens() const override;
    QPointF pointerPosition() const override;
    Qt::MouseButtons pressedMouseButtons() const override;
    bool reduceMotion() const override;
    void readMotionSetting() override;

private:
    ScreensX11(std::unique_ptr<XcbConnection> connection, QObject* parent);
    void watchScreen(QScreen* screen);
    // The monitor's own name where its EDID gives one, else the output's ("HDMI-1").
    QString displayName(const QScreen* screen) const;

    std::unique_ptr<XcbConnection> m_connection;
    QHash<QString, QString> m_monitorNames;  // output name → monitor name, from RandR
    // Reading the setting in-process would keep a dconf/D-Bus thread whose bus going away
    // ends the process; the tool reads the database file and exits.
    QProcess* m_animationQuery = nullptr;
    bool m_reduceMotion = false;
};

}  // namespace mosk
