#pragma once

#include "api/ApplicationEvents.h"

namespace mosk {

// Application events for tests: the palette is what the test sets (setPalette() emits
// `paletteChanged`), and a window is ready when the test says so (playWindowReady()).
class FakeApplicationEvents final : public ApplicationEvents {
    Q_OBJECT

public:
    using ApplicationEvents::ApplicationEvents;

    QPalette palette() const override { return m_palette; }

    void setPalette(const QPalette& palette) {
        m_palette = palette;
        emit paletteChanged();
    }
    void playWindowReady(QWindow* window) { emit windowReady(window); }

private:
    QPalette m_palette;
};

}  // namespace mosk
