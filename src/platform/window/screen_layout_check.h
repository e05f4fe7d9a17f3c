#pragma once

#include <string>
#include <vector>

#include "platform/window/screen_layout.h"

namespace fps {

class UiFonts;

/// The traps a player meets on a screen, each a line naming the elements: two things that take
/// clicks lying over each other, a text over a control or another text, a text wider or taller
/// than its element in the real font, an element cut by the window's edge. Only what shows
/// counts: an element under a panel drawn later is hidden, and one wholly off the screen (a
/// panel waiting to slide in) is not there.
std::vector<std::string> CheckScreenLayout(const ScreenLayout& layout, int width, int height,
                                           UiFonts& fonts);

}  // namespace fps
