#pragma once

#include "MoskCore/RenderedScript.h"
#include "MoskCore/Script.h"

namespace mosk {

// Turns a parsed note into the teleprompter's text at a font size (points): headings upper
// case and small, bullets with a marker and hanging indent, cues in parentheses (shown, never
// spoken), blank lines at half height, and a centred "END" after the last line. Pure and
// stateless; any thread.
class ScriptRenderer {
public:
    ScriptRenderer() = delete;

    static RenderedScript render(const Script& script, double fontSize);
};

}  // namespace mosk
