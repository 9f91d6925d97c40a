// The tag list widget: short texts in a frame, a bar moved by keys and mouse, entries tagged
// with the space bar, ended by Enter, Esc or a mouse button. It draws straight into the
// screen and leaves its last drawing there.
#pragma once

#include <string>
#include <vector>

#include "console/cell_buffer.h"
#include "tagger/input_events.h"

namespace tagger {

/// Runs the widget on the screen over the entries (declared width w; only the first 80
/// characters of an entry are used) and returns which are tagged, entry i at index i - 1.
/// colour: the colour set, else the monochrome one. The entries start tagged as initial
/// says (none where it is shorter). Besides the keys of the list, "+" tags every entry and
/// "-" untags every entry.
std::vector<bool> runTagList(console::CellBuffer& screen, bool colour,
                             const std::vector<std::string>& entries, int width,
                             const EventSource& events, const std::vector<bool>& initial = {});

}  // namespace tagger
