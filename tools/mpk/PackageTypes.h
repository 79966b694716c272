#pragma once
// The component types that packages built here may hold, beyond the engine's own.

namespace mpk {

void RegisterPackageTypes();

}  // namespace mpk
