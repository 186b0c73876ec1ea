#pragma once

namespace mosk {

// Where the user left a note's editor: the selection (the caret at `position`) and the line at
// the top of the view, by its first character and how far (in pixels) the view's top edge lies
// below that line's top. Held as text positions, the place survives the lines wrapping anew
// at another width.
struct EditorPlace {
    int anchor = 0;
    int position = 0;
    int topLine = 0;
    double topOffset = 0;

    friend bool operator==(const EditorPlace&, const EditorPlace&) = default;
};

}  // namespace mosk
