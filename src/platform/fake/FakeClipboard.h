#pragma once

#include "api/Clipboard.h"

namespace mosk {

// A clipboard for tests, in memory: the text of each mode and the last image. Without a
// selection (setSupportsSelection(false)) the selection takes nothing, as on such desktops.
class FakeClipboard final : public Clipboard {
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text(Mode mode = Mode::Clipboard) const override { return mode == Mode::Selection ? m_selection : m_text; }
    void setText(const QString& text, Mode mode = Mode::Clipboard) override {
        if (mode == Mode::Clipboard) {
            m_text = text;
            m_image = QImage();
        } else if (m_supportsSelection) {
            m_selection = text;
        }
    }
    void setImage(const QImage& image) override {
        m_image = image;
        m_text.clear();
    }
    bool supportsSelection() const override { return m_supportsSelection; }

    const QImage& image() const { return m_image; }
    void setSupportsSelection(bool supports) { m_supportsSelection = supports; }

private:
    QString m_text;
    QString m_selection;
    QImage m_image;
    bool m_supportsSelection = true;
};

}  // namespace mosk
