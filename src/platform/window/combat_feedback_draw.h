#pragma once

#include "platform/window/combat_feedback.h"

struct ImDrawList;

namespace fps {

/// Paints what lies over the whole 3D view and under the screen's UI, `width` by `height`
/// pixels: the scope, the damage flash and the low-health glow.
void PaintViewEffects(ImDrawList& draw, const FeedbackFrame& frame, float width, float height);
/// Paints the fight's signs at the view's centre, over the UI, with the screen's UI `scale`:
/// the crosshair (spread, red over an enemy), the hit and kill markers, the reload ring, the
/// direction of the shooter and a friend's answer to an order.
void PaintCombatFeedback(ImDrawList& draw, const FeedbackFrame& frame, float width, float height,
                         float scale);

}  // namespace fps
