#pragma once

#include "platform/audio/audio_clip.h"

namespace fps {

class Component;

/// What every pickup does as it is taken: its sound on the object's audio source, when it has
/// one, and the object hidden.
void ShowPickupTaken(Component& pickup, const AudioClip& sound);

}  // namespace fps
