#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>

namespace mosk {

// One recognised line of text and its box, normalised to the image: 0 to 1 across and down,
// y growing downwards.
struct RecognizedText {
    QString text;
    QRectF box;

    friend bool operator==(const RecognizedText&, const RecognizedText&) = default;
};

// Text recognition on an image, on the device. The model is loaded once, on first use, and
// kept. Main thread only; recognition runs elsewhere and `recognized` is emitted on the main
// thread, never from inside recognize().
class TextRecognizer : public QObject {
    Q_OBJECT

public:
    using RequestId = quint64;

    using QObject::QObject;

    // Empty while text can be recognised; otherwise, in the user's words, why it cannot.
    virtual QString problem() const = 0;

    // Starts recognising `image`; requests are served one at a time, in order. The result
    // arrives as `recognized` with the returned id: the lines in the order the engine found
    // them, empty when there is no text or recognition failed.
    virtual RequestId recognize(const QImage& image) = 0;

    // The result of `id` is no longer wanted: it is not delivered. Unknown ids are ignored.
    virtual void cancel(RequestId id) = 0;

signals:
    void recognized(mosk::TextRecognizer::RequestId id, const QList<mosk::RecognizedText>& lines);
};

}  // namespace mosk
