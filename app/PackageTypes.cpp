/*
 * Ties the names of component types to their C++ classes, so that the package loader can make a
 * component from the name it is given. The includes bring in the full class definitions, which
 * come from the catalog, products, projects and surfaces code as well as from the application
 * itself. One function does all the work and hands every pair to the ComponentRegistry.
 */
#include "app/PackageTypes.h"

#include "app/Translation.h"
#include "catalog/CategoryCards.h"
#include "platform/assets/ComponentRegistry.h"
#include "products/ObjectProperties.h"
#include "products/ProductDragToMove.h"
#include "projects/AugmentedReality.h"
#include "projects/SceneProperties.h"
#include "surfaces/TextureProperties.h"

namespace app {

// Each entry covers one exact type under one text key; a base type's entry does not bring its
// language variants along, so a new variant needs an entry of its own. Key and class name are
// equal throughout.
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
    // The category and sub-category cards of catalog card packages.
    ComponentRegistry::Register<CategoryProperties>("CategoryProperties");
    // The key follows the class's own spelling, "Properites", unlike the DE and RU entries.
    // Changing the text alone would register the type under another name.
    ComponentRegistry::Register<CategoryProperitesEN>("CategoryProperitesEN");
    ComponentRegistry::Register<CategoryPropertiesDE>("CategoryPropertiesDE");
    ComponentRegistry::Register<CategoryPropertiesRU>("CategoryPropertiesRU");
    ComponentRegistry::Register<SubCategoryProperties>("SubCategoryProperties");
    ComponentRegistry::Register<SubCategoryPropertiesEN>("SubCategoryPropertiesEN");
    ComponentRegistry::Register<SubCategoryPropertiesDE>("SubCategoryPropertiesDE");
    ComponentRegistry::Register<SubCategoryPropertiesRU>("SubCategoryPropertiesRU");
    ComponentRegistry::Register<SubCategoryHierarchy>("SubCategoryHierarchy");
    ComponentRegistry::Register<ObjectSubCategoryScript>("ObjectSubCategoryScript");
    ComponentRegistry::Register<TextureSubCategoryScript>("TextureSubCategoryScript");
    // Ready-made scene cards: the card and, below it, the scene it stands for.
    ComponentRegistry::Register<SceneProperties>("SceneProperties");
}

}  // namespace app
