/*
 * Applies speed as the y angle of a rotation every Update.
 */
#include "gameplay/gunrotate.h"

#include "platform/core/transform.h"

namespace fps {

void Gunrotate::Update() {
    transform().Rotate({0.0f, speed, 0.0f});
}

}  // namespace fps
