/*
 * Registers LvOne by name; calling it runs an empty body.
 */
#include "frontend/scene_loading.h"

namespace fps {

void SceneLoading::Describe(Builder<SceneLoading>& type) {
    type.Operation("LvOne", &SceneLoading::LvOne);
}

void SceneLoading::LvOne() {}

}  // namespace fps
