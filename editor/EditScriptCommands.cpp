#include "editor/EditScriptCommands.h"

#include <charconv>
#include <cmath>

#include "platform/core/ScriptRunner.h"
#include "platform/math/Mathf.h"
#include "products/CatalogProduct.h"
#include "products/ObjectFunctionalities.h"
#include "products/ObjectProperties.h"

namespace editor {

namespace {

using platform::ScriptResult;

int Centimetres(float units) { return static_cast<int>(platform::Mathf::RoundHalfEven(units / 5.0, 3) * 100.0); }

}  // namespace

void RegisterEditScriptCommands() {
    using Args = std::vector<std::string>;
    platform::ScriptRunner::RegisterGlobalCommand("print-size", [](platform::ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: print-size PATH");
        platform::GameObject* g = products::ResolveScriptTarget(a[0]);
        if (!g) return ScriptResult::Fail("no product at " + a[0]);
        const platform::Vector3 e = ObjecSizeHelper::TurnedExtents(g);
        const int yaw = static_cast<int>(std::lround(g->transform()->eulerAngles().y)) % 360;
        c.out << a[0] << ": " << Centimetres(e.x) << " x " << Centimetres(e.y) << " x " << Centimetres(e.z)
              << " cm, turned " << yaw << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("expect-width", [](platform::ScriptContext&, const Args& a) {
        int want = 0;
        if (a.size() != 2 || std::from_chars(a[1].data(), a[1].data() + a[1].size(), want).ec != std::errc())
            return ScriptResult::Fail("usage: expect-width PATH CM");
        platform::GameObject* g = products::ResolveScriptTarget(a[0]);
        if (!g) return ScriptResult::Fail("no product at " + a[0]);
        const int got = Centimetres(ObjecSizeHelper::TurnedExtents(g).x);
        return std::abs(got - want) <= 1 ? ScriptResult::Ok()
                                         : ScriptResult::Fail(a[0] + " is " + std::to_string(got) + " cm wide");
    });
    platform::ScriptRunner::RegisterGlobalCommand("print-openings", [](platform::ScriptContext& c, const Args&) {
        for (platform::GameObject* g : platform::GameObject::FindGameObjectsWithTag("SceneObject")) {
            auto* wall = g->GetComponent<OnWall>();
            if (!wall || !wall->needHole || g->IsDestroyRequested()) continue;
            const bool cut = wall->extraStaff[0] || wall->extraStaff[1];
            c.out << "opening " << wall->kodu.value_or("?") << ": " << (cut ? "cut" : "not cut") << "\n";
        }
        return ScriptResult::Ok();
    });
}

}  // namespace editor
