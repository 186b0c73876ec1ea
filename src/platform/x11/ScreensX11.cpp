/*
 * Answers questions about displays, pointer and motion from Qt's screen objects, an X connection
 * borrowed from Qt and a helper process. Monitor names are cached and read again when a screen is
 * added or removed; geometry is not, so a listener to screensChanged calls screens() again for
 * current values. reduceMotion() stays false until readMotionSetting() has been called and its
 * process has ended well.
 */
#include "x11/ScreensX11.h"

#include "x11/MonitorNames.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <QProcess>

namespace mosk {

std::unique_ptr<ScreensX11> ScreensX11::create(QObject* parent) {
    auto connection = XcbConnection::borrowFromQt();
    // The constructor dereferences the connection at once, so null has to stop here.
    if (connection == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<ScreensX11>(new ScreensX11(std::move(connection), parent));
}

ScreensX11::ScreensX11(std::unique_ptr<XcbConnection> connection, QObject* parent)
    : Screens(parent), m_connection(std::move(connection)) {
    m_monitorNames = monitorNamesByOutput(*m_connection);
    for (QScreen* screen : QGuiApplication::screens()) {
        watchScreen(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        // Names are refreshed before the signal, so a slot that calls screens() already finds the
        // new monitor's name.
        m_monitorNames = monitorNamesByOutput(*m_connection);
        watchScreen(screen);
        emit screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
        m_monitorNames = monitorNamesByOutput(*m_connection);
        emit screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &Screens::screensChanged);
}

ScreensX11::~ScreensX11() = default;

void ScreensX11::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &Screens::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &Screens::screensChanged);
}

QList<ScreenArea> ScreensX11::screens() const {
    QList<ScreenArea> result;
    // The primary screen goes first and the loop skips it, so it is not listed twice; with no
    // primary, the loop lists whatever screens there are.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        result.append({displayName(primary), primary->geometry(), primary->availableGeometry(), primary->name()});
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            result.append({displayName(screen), screen->geometry(), screen->availableGeometry(), screen->name()});
        }
    }
    return result;
}

QString ScreensX11::displayName(const QScreen* screen) const {
    return m_monitorNames.value(screen->name(), screen->name());
}

QPointF ScreensX11::pointerPosition() const {
    // The server reports device pixels; Qt maps them into the screens' own coordinates,
    // which differ on a scaled desktop (Xft.dpi 192, QT_SCALE_FACTOR).
    return QCursor::pos();
}

// Waits for a server round trip, which also sees buttons pressed over other programs' windows. A
// failed query reads as no button.
Qt::MouseButtons ScreensX11::pressedMouseButtons() const {
    auto* c = m_connection->get();
    auto reply = xcbReply(xcb_query_pointer_reply, c, xcb_query_pointer(c, m_connection->root()));
    Qt::MouseButtons buttons = Qt::NoButton;
    if (!reply) {
        return buttons;
    }
    if ((reply->mask & XCB_KEY_BUT_MASK_BUTTON_1) != 0) {
        buttons |= Qt::LeftButton;
    }
    // X counts the middle button as 2 and the right as 3: a mask of 0x500 (buttons 1 and 3) gives
    // left and right.
    if ((reply->mask & XCB_KEY_BUT_MASK_BUTTON_2) != 0) {
        buttons |= Qt::MiddleButton;
    }
    if ((reply->mask & XCB_KEY_BUT_MASK_BUTTON_3) != 0) {
        buttons |= Qt::RightButton;
    }
    return buttons;
}

bool ScreensX11::reduceMotion() const { return m_reduceMotion; }

// The tool is a process of its own, started after the launch's first frame: nothing waits for
// it, and the answer applies to the animations that come after it.
void ScreensX11::readMotionSetting() {
    // The pointer is not cleared when the process ends, so later calls start nothing.
    if (m_animationQuery != nullptr) {
        return;
    }
    m_animationQuery = new QProcess(this);
    m_animationQuery->setProcessChannelMode(QProcess::SeparateChannels);
    connect(m_animationQuery, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        // "false\n" trims to "false" and turns reduced motion on; "true", a crash or a nonzero
        // exit code leaves it off.
        m_reduceMotion = status == QProcess::NormalExit && exitCode == 0 &&
                         m_animationQuery->readAllStandardOutput().trimmed() == "false";
    });
    m_animationQuery->start(
        QStringLiteral("gsettings"),
        {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")});
}

}  // namespace mosk
