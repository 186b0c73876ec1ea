#pragma once

#include "api/Clipboard.h"
#include "api/ScreenGrabber.h"
#include "api/TextRecognizer.h"

#include <QImage>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

namespace mosk {

class AreaSelection;
class CaptureProtection;
class OverlayController;
class ScreenContextTargets;
class Screens;
class ShareToast;
class WindowSystem;

// "Add Screenshot to Chat" and "Copy Text from Area": a frozen frame of the screen without the
// program's protected windows, an area the user drags out of it, the image or its recognised
// text on the clipboard, and delivery to what the overlay shows (the visible note, the
// visible web page's message box, or just the clipboard) with a short notice.
//
// One operation at a time: a request while one is under way (the area selection open,
// recognition running) is dropped. X11 asks no permission to read the screen, so
// `needsPermission` never becomes true here. Main thread only.
class ScreenContext : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY isCapturingChanged)
    Q_PROPERTY(bool needsPermission READ needsPermission WRITE setNeedsPermission NOTIFY needsPermissionChanged)

public:
    enum class Mode { Screen, Area };
    Q_ENUM(Mode)

    struct Dependencies {
        ScreenGrabber& grabber;
        TextRecognizer& recognizer;
        OverlayController& overlay;
        Screens& screens;
        WindowSystem& windowSystem;
        CaptureProtection& protection;
        ScreenContextTargets& targets;
        ShareToast& toast;
        Clipboard& clipboard;
        // The message-box script run in the visible page.
        QString messageBoxScript;
    };

    explicit ScreenContext(Dependencies dependencies, QObject* parent = nullptr);
    ~ScreenContext() override;

    bool isCapturing() const { return m_isCapturing; }
    bool needsPermission() const { return m_needsPermission; }
    void setNeedsPermission(bool needsPermission);

    Q_INVOKABLE void capture(mosk::ScreenContext::Mode mode);
    Q_INVOKABLE void captureText();
    // No settings grant screen access on X11; kept for the callers of the other platform.
    Q_INVOKABLE void openScreenRecordingSettings() {}

    AreaSelection& areaSelection() { return *m_selection; }

    // Where recognised text goes (see the class comment), ending the operation under way;
    // public for the routing tests.
    void deliverText(const QString& text);

signals:
    void isCapturingChanged();
    void needsPermissionChanged();

private:
    enum class Road { Screenshot, Text };

    bool begin();
    void finish();
    // The program's own visible windows that protection keeps out of captures.
    QList<WindowId> protectedWindows() const;
    QRect desktopArea() const;
    QRect overlayScreen() const;
    void grab(const QRect& area, std::function<void(const QImage&)> then);
    // Grabs the whole desktop and lets the user pick an area of it (onSelected follows).
    void selectArea();
    void onSelected(const QRect& area);
    void recognize(const QImage& image);
    void deliverScreenshot(const QImage& image);
    // Hands the clipboard's content to the visible web page and ends the operation once the
    // page has answered; `label` is "Screenshot" or "Text".
    void deliver(const QString& label);
    void flash(const QString& symbol, const QString& text);
    void tellNoGrab();

    Dependencies m_deps;
    std::unique_ptr<AreaSelection> m_selection;
    bool m_isCapturing = false;
    bool m_needsPermission = false;
    Road m_road = Road::Screenshot;
    QImage m_desktop;
    QRect m_desktopRect;
    ScreenGrabber::RequestId m_grabID = 0;
    std::function<void(const QImage&)> m_afterGrab;
    TextRecognizer::RequestId m_recognitionID = 0;
    quint64 m_operation = 0;
};

}  // namespace mosk
