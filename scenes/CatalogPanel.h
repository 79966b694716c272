#pragma once
#include "platform/core/GameObject.h"

class GUIScript;

namespace scenes {

// Completes a catalog card template whose child "Text" is made: the preview picture
// "Texture" that takes the clicks and, on a category card, the count "txtNumberOfItem"
// with its word "lblNumberOfItem" and the card components (an other-object category
// card is tagged "OtherCategory"). kind: 0 product, 1 product category, 2 other
// product, 3 other-product category, 4 texture, 5 texture category.
void DressCatalogTemplate(platform::GameObject* card, int kind);

// The catalog side panel of the design screen: a column of cards in each of the three
// list panels, their captions, the card templates and the download-all panel, on the
// controller object "SCRIPTS".
void BuildCatalogPanel(platform::GameObject* scripts, GUIScript* gui, platform::GameObject* ui);

}  // namespace scenes
