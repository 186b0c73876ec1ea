#pragma once

#include "api/Screens.h"

namespace mosk {

// Displays, pointer and motion setting as a test sets them.
class FakeScreens final : public Screens {
    Q_OBJECT

public:
    using Screens::Screens;

    QList<ScreenArea> screens() const override { return m_screens; }
    QPointF pointerPosition() const override { return m_pointer; }
    Qt::MouseButtons pressedMouseButtons() const override { return m_buttons; }
    bool reduceMotion() const override { return m_reduceMotion; }
    void readMotionSetting() override { ++m_motionSettingReads; }

    void setScreens(QList<ScreenArea> screens) {
        m_screens = std::move(screens);
        emit screensChanged();
    }
    void setPointerPosition(QPointF position) { m_pointer = position; }
    void setPressedMouseButtons(Qt::MouseButtons buttons) { m_buttons = buttons; }
    void setReduceMotion(bool reduce) { m_reduceMotion = reduce; }
    int motionSettingReads() const { return m_motionSettingReads; }

private:
    QList<ScreenArea> m_screens;
    QPointF m_pointer;
    Qt::MouseButtons m_buttons = Qt::NoButton;
    bool m_reduceMotion = false;
    int m_motionSettingReads = 0;
};

}  // namespace mosk
