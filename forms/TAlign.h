#pragma once

// How a control docks in its parent, as in the form designer the window was
// laid out with: top/bottom/left/right controls take their edge in turn and
// the client control fills what is left.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
