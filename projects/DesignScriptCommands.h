#pragma once
// Script commands for the design load and save:
//   design-products saved|scene [FILE]   the products of the selected design as the backend
//                                        stored them ("saved"), or as placed in the scene
//                                        ("scene"), one line each in stored units
//                                        (thousandths), sorted; also written to FILE
//   wait-until-design-loaded SECONDS     until the design load of the scene has ended
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace designio {

// One line a product: name, package, position, rotation, scale, part looks, saved id.
std::vector<std::string> SavedProductLines();
std::vector<std::string> SceneProductLines();

void RegisterDesignScriptCommands();

}  // namespace designio
