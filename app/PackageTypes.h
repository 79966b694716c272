#pragma once

namespace app {

// Registers every application component type that packages may carry (product and
// texture records with their language holders, translation tables, the catalog's category and
// sub-category cards, ready-made scene cards) with the package loader. Idempotent.
// The operations that package controls name (ComponentRegistry::RegisterOperation)
// belong here too, so that mpk build knows them.
void RegisterPackageComponentTypes();

}  // namespace app
