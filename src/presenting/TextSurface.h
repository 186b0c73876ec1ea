#pragma once

#include "MoskCore/RenderedScript.h"

#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <functional>
#include <optional>

namespace mosk {

// The prompter's read-only text as the teleprompter drives it. Points are in the text view's
// coordinates (the scroll surface's document coordinates); character indexes are UTF-16
// indexes into the rendered text. Main thread only.
class TextSurface {
public:
    virtual ~TextSurface() = default;

    // Replaces the whole text with `script` and drops any spoken-word marking. A long script
    // goes in a piece a turn of the event loop, so that the program keeps answering meanwhile;
    // `ready` is called once all of it is in and laid out (before setScript returns when the
    // script is short), after which geometry questions answer for the whole text. A later
    // setScript replaces an unfinished one (whose `ready` is then never called). `script`
    // must stay alive and unchanged until `ready` or the next setScript.
    virtual void setScript(const RenderedScript& script, std::function<void()> ready) = 0;
    // Where the text's own coordinates start inside the view (its left and top padding).
    virtual QPointF textOrigin() const = 0;
    // The index at which a caret would go for a click at `point` (view coordinates).
    virtual std::size_t characterIndexAt(QPointF point) const = 0;
    // The bounding rectangle of the lines holding `range`, in the text's own coordinates
    // (relative to textOrigin()); none for a range outside the text.
    virtual std::optional<QRectF> boundingRect(Utf16Range range) const = 0;
    // Shows the text before `spokenEnd` as spoken and `current` as the word to say next,
    // replacing the previous marking. Looks only: the text and its layout stay as they are.
    virtual void setSpokenMarking(std::size_t spokenEnd, std::optional<Utf16Range> current) = 0;
};

}  // namespace mosk
