#pragma once
// Script commands for the picture import and the photo mask painter:
//   import-picture wall|background FILE   the gallery answers FILE and the design screen's
//                                         import takes it in that mode; prints the shown
//                                         size and the kept bytes
//   paint-stroke X0 Y0 X1 Y1 [SECONDS]    one finger over the open painter's mask from the
//                                         first screen point to the second (pixels, y up);
//                                         prints how many mask pixels changed
// Both fail when nothing was imported or painted.
namespace surfaces {

void RegisterPainterScriptCommands();

}  // namespace surfaces
