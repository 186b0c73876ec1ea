#pragma once

#include "api/ShareCompositor.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <optional>

namespace mosk {

class SafeShare;
class Screens;

// The live preview of what others see: small frames of one display. While the "Quib" windows
// run, they are the selected display's "Quib" window, the filtered copy that meeting apps
// receive; while they do not, they are the display as an entire-screen share of it shows it
// (on X11 that includes Quib's own windows: nothing can keep them out of such a share).
//
// It works only while someone looks at it: `viewers` counts the preview cards on screen in a
// visible overlay. The first viewer starts the frames, the last one stops them, and nothing is
// composed or read for the preview meanwhile. Every start is numbered: frames of an earlier
// start (a display picked again, the "Quib" windows coming or going) are never shown.
//
// Main thread only.
class SharePreview : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    // What failed, in the user's words (state Failed).
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    // The displays as a picker's options, in the desktop's order: [{value: id, title: name}].
    Q_PROPERTY(QVariantList displays READ displaysForViews NOTIFY displaysChanged)
    Q_PROPERTY(QString selectedDisplay READ selectedDisplay WRITE select NOTIFY selectedDisplayChanged)
    // Width over height of the previewed display.
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY aspectRatioChanged)
    // The frames are the "Quib" window's filtered copy (else the display as it is).
    Q_PROPERTY(bool showsQuibWindow READ showsQuibWindow NOTIFY stateChanged)

public:
    enum class State { Idle, Starting, Running, Failed };
    Q_ENUM(State)

    static constexpr int kFrameWidth = 960;
    static constexpr std::chrono::milliseconds kFrameInterval{125};  // at most 8 frames a second

    struct Display {
        QString id;  // ScreenArea::stableId()
        QString name;
        friend bool operator==(const Display&, const Display&) = default;
    };

    struct Dependencies {
        ShareCompositor& compositor;
        Screens& screens;
        SafeShare& engine;
        // The id of the display the overlay is on; none when it has no display.
        std::function<std::optional<QString>()> overlayDisplay;
    };

    explicit SharePreview(Dependencies dependencies, QObject* parent = nullptr);
    ~SharePreview() override;

    State state() const { return m_state; }
    QString message() const { return m_message; }
    const QList<Display>& displays() const { return m_displays; }
    QString selectedDisplay() const { return m_selected; }
    double aspectRatio() const { return m_aspectRatio; }
    bool showsQuibWindow() const { return m_showsQuibWindow; }
    int viewers() const { return m_viewers; }
    // The last frame; null while nothing is shown.
    const QImage& frame() const { return m_frame; }

    // A card came into view (or its overlay was shown) / went out of view.
    void addViewer();
    void removeViewer();
    // Previews another display; the same id does nothing, and with no viewer the id is only kept.
    Q_INVOKABLE void select(const QString& id);
    // The "Quib" windows came or went.
    void safeShareChanged();

signals:
    void stateChanged();
    void displaysChanged();
    void selectedDisplayChanged();
    void aspectRatioChanged();
    void frameChanged();

private:
    void restart();
    void stopFrames();
    void setState(State state, const QString& message = {});
    void frameArrived(quint64 serial, const QImage& frame);
    void previewFailed(quint64 serial, const QString& problem);
    QVariantList displaysForViews() const;

    Dependencies m_deps;
    State m_state = State::Idle;
    QString m_message;
    QList<Display> m_displays;
    QString m_selected;
    double m_aspectRatio = 1.6;
    bool m_showsQuibWindow = false;
    int m_viewers = 0;
    QImage m_frame;
    // The running start's number; 0 while nothing runs.
    quint64 m_serial = 0;
    quint64 m_nextSerial = 1;
};

}  // namespace mosk
