/*
 * Passes package type registration on to the app's own component types.
 */
#include "tools/mpk/PackageTypes.h"

#include "app/PackageTypes.h"

namespace mpk {

void RegisterPackageTypes() { app::RegisterPackageComponentTypes(); }

}  // namespace mpk
