#pragma once

#include "ShareTarget.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace mosk {

class CaptureProtection;

// The short list of what others would see if the user shared now: whether Quib itself would be
// in an entire-screen share, whether the entire screen is being shared, whether the "Quib"
// window is available, and whether several displays are connected. The screens that show it
// call refresh() while they are shown (the home screen every 2 s, see ShareCheckLoop); it has
// no timer of its own. `hasScreenRecording` says whether this desktop lets the "Quib" window
// copy the screen at all.
//
// The inputs come through `Dependencies::read`, so the list is built from whatever the share
// policy and the engine report at the moment of the refresh. Main thread only.
class ShareCheck : public QObject {
    Q_OBJECT
    // [{id, level, symbol, title, detail, fixTitle}] in display order; fixTitle is empty for
    // a row without a fix.
    Q_PROPERTY(QVariantList items READ itemsForViews NOTIFY itemsChanged)
    Q_PROPERTY(bool hasScreenRecording READ hasScreenRecording NOTIFY hasScreenRecordingChanged)

public:
    // What is being shared now, as the share policy sees it.
    using Target = ShareTarget::Kind;
    // When the "Quib" window runs (ShareSettings::QuibModeRun).
    enum class RunMode { DuringCalls, Always };

    // Lower levels sort first.
    enum class Level { Warning = 0, Info = 1, Ok = 2 };

    struct Item {
        QString id;  // "mosk", "safe" or "displays"
        Level level = Level::Info;
        QString symbol;
        QString title;
        QString detail;
        QString fixTitle;  // empty: no fix

        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Inputs {
        bool protectionEnabled = true;
        Target target = Target::None;
        bool safeShareOn = false;
        RunMode runMode = RunMode::DuringCalls;
        int displayCount = 1;
        // The desktop lets the "Quib" window copy the screen.
        bool hasScreenRecording = true;
    };

    struct Dependencies {
        // The inputs as they stand now; called once per refresh.
        std::function<Inputs()> read;
        // The fix of the "mosk" row.
        CaptureProtection& protection;
    };

    explicit ShareCheck(Dependencies dependencies, QObject* parent = nullptr);

    // The checklist for `inputs`, in display order.
    static std::vector<Item> build(const Inputs& inputs);

    const std::vector<Item>& items() const { return m_items; }
    bool hasScreenRecording() const { return m_hasScreenRecording; }

    // Reads the inputs and rebuilds the list; observers of `items` always hear of it.
    Q_INVOKABLE void refresh();
    // Performs the fix of the row with `id` ("mosk": turns capture protection on). The list
    // itself changes at the next refresh. Nothing for a row without a fix.
    Q_INVOKABLE void fix(const QString& id);

signals:
    void itemsChanged();
    void hasScreenRecordingChanged();

private:
    QVariantList itemsForViews() const;

    Dependencies m_deps;
    std::vector<Item> m_items;
    bool m_hasScreenRecording = true;
};

}  // namespace mosk
