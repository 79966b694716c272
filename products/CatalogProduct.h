#pragma once
// A product card made from a catalog entry, and its press: the card's record is filled
// from the entry as the product lists fill their cards, and the press downloads and
// places the product. Script commands drive it for the demo:
//   place-product PACKAGE CODE X Y [VERSION [FABRICS0 ... FABRICS9]]
//                                              a card for that entry (with the swatch-card
//                                              lists of its fabric slots), pressed, then a
//                                              tap at (X, Y) places the product; waits
//                                              until its placement check has ended
//   press-card LIST CAPTION                    a click on the picture of the card under
//                                              LIST whose caption reads CAPTION
//   expect-placed CODE SECONDS                 waits until the product with that code is
//                                              placed and its placement check has ended
//   apply-texture PACKAGE CODE CARD PATH [VERSION]  the texture package (code, swatch card)
//                                              put on the object
//                                              at PATH, or on part PATH of the placed
//                                              product whose code is CODE when PATH is
//                                              "product:CODE/PART"
#include <string>

#include "catalog/CatalogRecords.h"
#include "platform/core/GameObject.h"

class ObjectProperties;

namespace products {

// A card under parent (the design scene's product list) with the children "Texture"
// and "Text", its record filled from entry.
platform::GameObject* MakeProductCard(const Assets::HOQIntegration::DataModel::NodeObject& entry,
                                      platform::GameObject* parent);
// The press on the card's picture.
void PressProductCard(platform::GameObject* card);
// The placed product with that code (its record holds no model), or null.
platform::GameObject* FindPlacedProduct(const std::string& code);

// The object a script names: "product:CODE" or "product:CODE/PART" for a placed product
// or its part, otherwise a UI driver path.
platform::GameObject* ResolveScriptTarget(const std::string& path);

void RegisterProductScriptCommands();

}  // namespace products
