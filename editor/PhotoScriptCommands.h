#pragma once
// Script command for the designer's photo-background mode:
//   print-background   the mode, the photo lock and the photo shown behind the room
//                      ("none" without one, else its name and size)
namespace editor {

void RegisterPhotoScriptCommands();

}  // namespace editor
