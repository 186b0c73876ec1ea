#pragma once

#include "api/Clipboard.h"

namespace mosk {

// The desktop's clipboard through Qt's (the application object must exist). Main thread only.
class ClipboardQt final : public Clipboard {
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text(Mode mode) const override;
    void setText(const QString& text, Mode mode) override;
    void setImage(const QImage& image) override;
    bool supportsSelection() const override;
};

}  // namespace mosk
