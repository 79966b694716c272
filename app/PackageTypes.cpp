#include "app/PackageTypes.h"

#include "app/Translation.h"
#include "platform/assets/ComponentRegistry.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "projects/AugmentedReality.h"
#include "surfaces/TextureProperties.h"

namespace app {

void RegisterPackageComponentTypes() {
    using platform::ComponentRegistry;
    ComponentRegistry::Register<ObjectProperties>("ObjectProperties");
    ComponentRegistry::Register<OnWall>("OnWall");
    ComponentRegistry::Register<ObjectPropertiesEN>("ObjectPropertiesEN");
    ComponentRegistry::Register<ObjectPropertiesDE>("ObjectPropertiesDE");
    ComponentRegistry::Register<ObjectPropertiesRU>("ObjectPropertiesRU");
    ComponentRegistry::Register<TBDragToMove>("TBDragToMove");
    ComponentRegistry::Register<TBTwistToRotate>("TBTwistToRotate");
    ComponentRegistry::Register<GlassEffectScript>("GlassEffectScript");
    ComponentRegistry::Register<TextureProperties>("TextureProperties");
    ComponentRegistry::Register<TexturePropertiesEN>("TexturePropertiesEN");
    ComponentRegistry::Register<TexturePropertiesDE>("TexturePropertiesDE");
    ComponentRegistry::Register<TexturePropertiesRU>("TexturePropertiesRU");
    ComponentRegistry::Register<Translation>("Translation");
    ComponentRegistry::Register<AugmentedVideoObject>("AugmentedVideoObject");
}

}  // namespace app
