#pragma once
// Script command for the copy and repeat panels of the designer:
//   expect-products CODE N   prints how many placed products carry that code (copies and
//                            repeated ones included) and fails unless there are N
namespace editor {

void RegisterCopyScriptCommands();

}  // namespace editor
