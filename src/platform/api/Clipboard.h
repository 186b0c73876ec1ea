#pragma once

#include <QImage>
#include <QObject>
#include <QString>

namespace mosk {

// The desktop's clipboard and, on X11, its primary selection (the text selected last, pasted
// with the middle button). Main thread only.
class Clipboard : public QObject {
    Q_OBJECT

public:
    enum class Mode { Clipboard, Selection };

    using QObject::QObject;

    // The text on the clipboard (or in the selection); empty when it holds none.
    virtual QString text(Mode mode = Mode::Clipboard) const = 0;
    virtual void setText(const QString& text, Mode mode = Mode::Clipboard) = 0;
    // Puts an image on the clipboard.
    virtual void setImage(const QImage& image) = 0;
    // Whether the desktop has a primary selection; setting it does nothing without one.
    virtual bool supportsSelection() const = 0;
};

}  // namespace mosk
