/*
 * Registers global script commands that undo, redo, remove products and drag them along walls.
 * Undo and redo share one helper, which presses a key with control held, runs frames until the
 * history is idle and then reports both stacks. Removal calls the history directly, while the wall
 * drag goes through the UI driver. Each command runs at least one frame between its action and its
 * success report, so the application can react first.
 */
#include "editor/HistoryScriptCommands.h"

#include "editor/ApplicationHistoryStack.h"
#include "editor/SelectionScriptCommands.h"
#include "platform/core/ScriptRunner.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/UiDriver.h"
#include "products/CatalogProduct.h"
#include "products/ObjectProperties.h"

using platform::GameObject;
using platform::ScriptContext;
using platform::ScriptResult;

namespace editor {

namespace {

// Looked up again on each call; null when the object or its component is absent, so callers must
// test it.
ApplicationHistoryStack* History() {
    GameObject* g = GameObject::Find("ApplicationHistory");
    return g ? g->GetComponent<ApplicationHistoryStack>() : nullptr;
}

ScriptResult PressWithControl(ScriptContext& c, const char* key) {
    ApplicationHistoryStack* h = History();
    if (!h) return ScriptResult::Fail("no history");
    platform::InputInjector::KeyDown(platform::KeyCode::LeftControl);
    platform::UiDriver driver(c);
    ScriptResult r = driver.Key(key);
    // Control is released before r is examined, so a failed key press does not leave it held for
    // later commands.
    platform::InputInjector::KeyUp(platform::KeyCode::LeftControl);
    c.RunFrames(2);
    if (!r.ok) return r;
    // The two frames above let the key press reach the history; without them busy might not be set
    // yet and this wait could end at once.
    if (!c.RunUntil([h] { return !h->busy; }, 30)) return ScriptResult::Fail("the history did not finish");
    c.RunFrames(1);
    c.out << "history: " << h->undoStack.size() << " to undo, " << h->redoStack.size() << " to redo";
    // What the step brought back, when it made a removed product again.
    const auto& done = std::string(key) == "Z" ? h->redoStack : h->undoStack;
    // The step just handled is looked for at the back of the opposite stack: redo after Z, undo
    // after Y.
    if (!done.empty() && done.back().kind == "AddObject") {
        ApplicationHistoryStack::Entry last = done.back();
        if (ApplicationHistoryStack::FindProduct(last)) c.out << "; " << last.ObjectCode << " is back";
    }
    c.out << "\n";
    return ScriptResult::Ok();
}

}  // namespace

void RegisterHistoryScriptCommands() {
    using Args = std::vector<std::string>;
    platform::ScriptRunner::RegisterGlobalCommand("undo", [](ScriptContext& c, const Args&) {
        return PressWithControl(c, "Z");
    });
    platform::ScriptRunner::RegisterGlobalCommand("redo", [](ScriptContext& c, const Args&) {
        return PressWithControl(c, "Y");
    });
    platform::ScriptRunner::RegisterGlobalCommand("remove-product", [](ScriptContext& c, const Args& a) {
        if (a.size() != 1) return ScriptResult::Fail("usage: remove-product PATH");
        GameObject* target = products::ResolveScriptTarget(a[0]);
        auto* record = target ? target->GetComponent<ObjectProperties>() : nullptr;
        if (!record) return ScriptResult::Fail("no product at " + a[0]);
        // Copied now because it is printed after the product is destroyed; a product without a
        // code gives an empty string.
        const std::string code = record->kodu.value_or("");
        // Must come before Destroy, since the history is handed the live transform. With no
        // history the product is still deleted, only not recorded.
        if (ApplicationHistoryStack* h = History()) h->RemoveObject(target->transform(), code);
        platform::Object::Destroy(target);
        c.RunFrames(1);
        c.out << "removed " << code << "\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("drag-wall-product", [](ScriptContext& c, const Args& a) {
        double seconds = 1.5;
        if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && !platform::ScriptRunner::ParseSeconds(a[2], seconds)))
            return ScriptResult::Fail("usage: drag-wall-product PATH WALLPATH [SECONDS]");
        GameObject* product = products::ResolveScriptTarget(a[0]);
        GameObject* wall = products::ResolveScriptTarget(a[1]);
        auto* onWall = product ? product->GetComponent<OnWall>() : nullptr;
        if (!onWall || !wall) return ScriptResult::Fail("no wall product at " + a[0] + " or no wall at " + a[1]);
        auto from = ScreenPointOf(product);
        auto to = ScreenPointOf(wall);
        if (!from || !to) return ScriptResult::Fail("not in view");
        // Frames run during the drag and may destroy the product. onWall belongs to it, so it is
        // read again only after ref has been tested.
        platform::Ref<GameObject> ref(product);
        platform::UiDriver driver(c);
        ScriptResult r = driver.Drag(*from, *to, static_cast<float>(seconds));
        c.RunFrames(2);
        if (!r.ok) return r;
        if (!ref) return ScriptResult::Fail(a[0] + " went away");
        platform::Vector3 at = ref->transform()->position();
        c.out << "moved " << onWall->kodu.value_or("?") << " to " << at.x << " " << at.y << " " << at.z << "\n";
        return ScriptResult::Ok();
    });
}

}  // namespace editor
