#pragma once
// Script commands for wall products and the history, driven through the UI driver:
//   drag-wall-product PATH WALLPATH [SECONDS]  a one-finger drag from the product onto the
//                                              wall; prints where it ended and its distances
//   remove-product PATH                        the product recorded as removed and deleted
//   undo | redo                                left control held with Z or Y pressed; waits
//                                              while a removed product is made again
namespace editor {
void RegisterHistoryScriptCommands();
}
