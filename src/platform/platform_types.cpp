/*
 * Fills the given registry with component types: UI, audio, animation and mesh types one by one,
 * each under a text name, then physics, navigation and kit types through four functions that
 * receive the same registry.
 */
#include "platform/platform_types.h"

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/kit/combat_types.h"
#include "platform/kit/movement_types.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/object_switch.h"
#include "platform/ui/scene_switch.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace fps {

void RegisterPlatformTypes(TypeRegistry& registry) {
    // The name is written out beside the type, so renaming a class leaves its registered name as
    // it was.
    registry.Register<Text>("Text");
    registry.Register<Image>("Image");
    registry.Register<Slider>("Slider");
    registry.Register<Button>("Button");
    registry.Register<UIRect>("UIRect");
    registry.Register<ObjectSwitch>("ObjectSwitch");
    registry.Register<SceneSwitch>("SceneSwitch");
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
    registry.Register<Animation>("Animation");
    registry.Register<Animator>("Animator");
    registry.Register<MeshRenderer>("MeshRenderer");
    // Each group gets the whole registry, so it can extend its own list without a change here.
    RegisterPhysicsTypes(registry);
    RegisterNavigationTypes(registry);
    RegisterKitCombatTypes(registry);
    RegisterKitMovementTypes(registry);
}

}  // namespace fps
