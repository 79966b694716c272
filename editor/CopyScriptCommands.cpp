#include "editor/CopyScriptCommands.h"

#include <charconv>

#include "platform/core/ScriptRunner.h"
#include "products/ObjectProperties.h"

namespace editor {

void RegisterCopyScriptCommands() {
    platform::ScriptRunner::RegisterGlobalCommand(
        "expect-products", [](platform::ScriptContext& c, const std::vector<std::string>& a) {
            int want = 0;
            if (a.size() != 2 || std::from_chars(a[1].data(), a[1].data() + a[1].size(), want).ec != std::errc())
                return platform::ScriptResult::Fail("usage: expect-products CODE N");
            int n = 0;
            for (platform::GameObject* g : platform::GameObject::FindGameObjectsWithTag("SceneObject"))
                if (auto* r = g->GetComponent<ObjectProperties>(); r && r->kodu == a[0] && !g->IsDestroyRequested()) ++n;
            c.out << "products " << a[0] << ": " << n << "\n";
            return n == want ? platform::ScriptResult::Ok()
                             : platform::ScriptResult::Fail(a[0] + ": " + std::to_string(n) + " products");
        });
}

}  // namespace editor
