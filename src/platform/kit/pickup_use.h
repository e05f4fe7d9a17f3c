#pragma once

#include "platform/audio/audio_clip.h"

namespace fps {

class Component;
class PlayerVitals;

/// Whether the player stands within `radius` metres of the pickup; false with no player.
bool PlayerWithin(const Component& pickup, const PlayerVitals* player, float radius);

/// What every pickup does as it is taken: its sound on the object's audio source, when it has
/// one, and the object hidden.
void ShowPickupTaken(Component& pickup, const AudioClip& sound);

}  // namespace fps
