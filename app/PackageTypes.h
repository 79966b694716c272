#pragma once

namespace app {

// Registers every application component type that packages may carry (product and
// texture records with their language holders) with the package loader. Idempotent.
void RegisterPackageComponentTypes();

}  // namespace app
