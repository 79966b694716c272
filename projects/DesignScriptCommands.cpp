/*
 * Lists the products of the selected design as text lines and lets a script wait for the design's
 * load or save. One listing reads the records held by the Repository, the other walks the tagged
 * objects of the scene, and both pass through the same formatter, so the two can be compared as
 * text. Lines and their part lists are sorted because neither source promises an order. The wait
 * commands change nothing themselves: they poll the Repository until a condition holds or the time
 * runs out.
 */
#include "projects/DesignScriptCommands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/ScriptRunner.h"
#include "platform/render/Renderer.h"
#include "products/ObjectProperties.h"
#include "projects/DesignAddresses.h"
#include "projects/Repository.h"
#include "surfaces/TextureProperties.h"

using platform::GameObject;

namespace designio {
namespace {

// Widened to double first, so the product is not rounded to float before lround, which takes
// halves away from zero: 1.25 gives 1250 and -0.5 gives -500. The result must fit 32 bits, which
// limits v to about 2.1 million either way.
std::int32_t Stored(float v) { return static_cast<std::int32_t>(std::lround(static_cast<double>(v) * 1000.0)); }

// Reduces after rounding, so 359.9998 becomes 360000 and then 0, not a full turn. The remainder
// keeps the sign of its left side, hence the correction: -90 gives -90000 and then 270000.
std::int32_t StoredAngle(float degrees) {
    std::int32_t v = Stored(degrees) % 360000;
    return v < 0 ? v + 360000 : v;
}

std::string Line(const std::string& name, const std::string& package, std::array<std::int32_t, 9> t,
                 std::vector<std::string> parts, const std::string& id) {
    // The parts are a copy, so sorting leaves the caller's list alone; two products with the same
    // looks in a different order give the same text.
    std::sort(parts.begin(), parts.end());
    std::ostringstream out;
    out << name << " | " << package << " | pos " << t[0] << "," << t[1] << "," << t[2] << " | rot " << t[3] << ","
        << t[4] << "," << t[5] << " | scale " << t[6] << "," << t[7] << "," << t[8] << " | parts";
    for (const auto& p : parts) out << " " << p;
    out << " | id " << id;
    return out.str();
}

// "$NAME/rest" with NAME from the environment.
std::string Expanded(const std::string& text) {
    // Only a leading "$" counts; one further inside the text stays as it is.
    if (text.empty() || text[0] != '$') return text;
    // The name ends at the first character that is no letter, digit or underscore. With OUT set to
    // "/tmp", "$OUT/a.txt" splits into "OUT" and "/a.txt" and gives "/tmp/a.txt". The cast is
    // needed because isalnum is undefined for negative char values.
    size_t end = 1;
    while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
    const char* value = std::getenv(text.substr(1, end - 1).c_str());
    // An unset variable counts as empty text, since building a string from null is not allowed.
    return (value ? std::string(value) : std::string()) + text.substr(end);
}

}  // namespace

std::vector<std::string> SavedProductLines() {
    std::vector<std::string> lines;
    Repository* store = Repository::Find();
    // No store, no selected design and a design without a product list all give an empty result,
    // just like a design with no products.
    if (!store || !store->State().SelectedDesign || !store->State().SelectedDesign->CustomerRoomProducts) return lines;
    for (const auto& p : *store->State().SelectedDesign->CustomerRoomProducts) {
        std::vector<std::string> parts;
        if (p.CustomerRoomProductTextures)
            for (const auto& t : *p.CustomerRoomProductTextures)
                parts.push_back(t.ElementName.value_or("") + "=" + t.MaterialAddress.value_or(""));
        // The record's numbers are whole thousandths already, so they skip Stored; the remainder
        // only drops full turns.
        lines.push_back(Line(p.ClientObjectId.value_or(""), p.ProductUrl.value_or(""),
                             {p.PositionX, p.PositionY, p.PositionZ, p.RotationX % 360000, p.RotationY % 360000,
                              p.RotationZ % 360000, p.ScaleX, p.ScaleY, p.ScaleZ},
                             parts, std::to_string(p.Id)));
    }
    // Compares whole lines, so the name decides first and the id at the end only separates
    // products that are otherwise equal.
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> SceneProductLines() {
    std::vector<std::string> lines;
    for (GameObject* g : GameObject::FindGameObjectsWithTag("SceneObject")) {
        // An object marked for destruction can still be found by its tag, but no longer counts as
        // placed.
        if (g->IsDestroyRequested()) continue;
        // OnWall is a kind of ObjectProperties. It is asked for first because a wall product takes
        // its id from WallLineId, while another product takes it from turu. An object with neither
        // component is no product and is left out.
        auto* wall = g->GetComponent<OnWall>();
        ObjectProperties* record = wall ? wall : g->GetComponent<ObjectProperties>();
        if (!record) continue;
        std::vector<std::string> parts;
        platform::Transform* t = g->transform();
        // Looks at direct children only; a changed part nested deeper is not listed.
        for (int i = 0; i < t->childCount(); ++i) {
            GameObject* child = t->GetChild(i)->gameObject();
            auto* look = child->GetComponent<MaterialChanged>();
            // A part is listed only when its look was changed and it has a renderer, so untouched
            // parts do not appear.
            if (look && look->Changed && child->GetComponent<platform::Renderer>())
                parts.push_back(child->name() + "=" + look->materialURL.value_or(""));
        }
        const platform::Vector3 p = t->position(), r = t->eulerAngles(), s = t->localScale();
        const std::string id = wall ? WallLineId(*wall).value_or("") : record->turu.value_or("");
        lines.push_back(Line(g->name(), record->urunSayfaURL.value_or(""),
                             {Stored(p.x), Stored(p.y), Stored(p.z), StoredAngle(r.x), StoredAngle(r.y), StoredAngle(r.z),
                              Stored(s.x), Stored(s.y), Stored(s.z)},
                             parts, id));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void RegisterDesignScriptCommands() {
    using platform::ScriptContext;
    using platform::ScriptResult;
    platform::ScriptRunner::RegisterGlobalCommand(
        "design-products", [](ScriptContext& c, const std::vector<std::string>& a) {
            // Checked before anything is collected or opened, so a mistyped source leaves an
            // existing FILE untouched.
            if (a.empty() || (a[0] != "saved" && a[0] != "scene"))
                return ScriptResult::Fail("usage: design-products saved|scene [FILE]");
            const auto lines = a[0] == "saved" ? SavedProductLines() : SceneProductLines();
            std::ofstream file;
            if (a.size() > 1) {
                std::filesystem::path path(Expanded(a[1]));
                // A bare file name has no parent folder to create. Opening the file then replaces
                // its former content.
                if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
                file.open(path);
                // Names the argument as it was typed, not the expanded path.
                if (!file) return ScriptResult::Fail("cannot write " + a[1]);
            }
            for (const auto& line : lines) {
                c.out << line << "\n";
                if (file) file << line << "\n";
            }
            return ScriptResult::Ok();
        });
    platform::ScriptRunner::RegisterGlobalCommand(
        "wait-until-design-loaded", [](ScriptContext& c, const std::vector<std::string>& a) {
            // Thirty seconds without an argument. Text that is no number becomes 0 through atof.
            const double seconds = a.empty() ? 30 : std::atof(a[0].c_str());
            auto done = [] {
                // Looked up again at each poll, so a store that appears during the wait is found
                // and no pointer to a former one is kept.
                Repository* store = Repository::Find();
                return store && store->DesignLoadDone();
            };
            if (!c.RunUntil(done, seconds)) return ScriptResult::Fail("the design did not load");
            return ScriptResult::Ok();
        });
    platform::ScriptRunner::RegisterGlobalCommand(
        "wait-until-design-saved", [](ScriptContext& c, const std::vector<std::string>& a) {
            const double seconds = a.empty() ? 30 : std::atof(a[0].c_str());
            auto done = [] {
                Repository* store = Repository::Find();
                // Looks only at the outcome of the last save; the save itself must be started
                // elsewhere.
                return store && store->LastSaveSucceeded();
            };
            if (!c.RunUntil(done, seconds)) return ScriptResult::Fail("the design was not saved");
            return ScriptResult::Ok();
        });
}

}  // namespace designio
