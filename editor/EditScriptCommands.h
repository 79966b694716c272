#pragma once
// Script commands for editing placed products in the designer:
//   print-size PATH             prints the product's measured width, height and depth in
//                               whole centimetres and its yaw in whole degrees
//   expect-width PATH CM        fails unless the product measures that width (1 cm either way)
//   print-openings              prints each wall product and whether its wall is cut
namespace editor {

void RegisterEditScriptCommands();

}  // namespace editor
