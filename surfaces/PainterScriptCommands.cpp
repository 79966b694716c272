/*
 * Adds two script commands that work the picture import and the mask painter through the running
 * scene. Each checks its arguments, finds its component by the name of a scene object, lets frames
 * run, and then judges success by the state that results, not by the call alone. The import
 * command opens the panel itself, while the stroke command needs a painter that is already open.
 */
#include "surfaces/PainterScriptCommands.h"

#include <filesystem>
#include <system_error>

#include "platform/core/ScriptRunner.h"
#include "platform/device/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiDriver.h"
#include "surfaces/DirectoryHandler.h"
#include "surfaces/Painter.h"

using platform::GameObject;
using platform::ScriptContext;
using platform::ScriptResult;

namespace surfaces {

namespace {

using Args = std::vector<std::string>;

// Compares the files themselves and not the spelling, so a relative and an absolute path to one
// file match. An empty path or a failed lookup counts as different.
bool SameFile(const std::string& a, const std::filesystem::path& b) {
    std::error_code error;
    return !a.empty() && std::filesystem::equivalent(a, b, error);
}

}  // namespace

void RegisterPainterScriptCommands() {
    platform::ScriptRunner::RegisterGlobalCommand("import-picture", [](ScriptContext& c, const Args& a) {
        if (a.size() != 2 || (a[0] != "wall" && a[0] != "background"))
            return ScriptResult::Fail("usage: import-picture wall|background FILE");
        std::error_code error;
        // Checked first, so a mistyped name fails at once and does not use up the wait below.
        if (!std::filesystem::is_regular_file(a[1], error)) return ScriptResult::Fail("no file " + a[1]);
        GameObject* panel = GameObject::Find("DirectoryPanel");
        auto* import = panel ? panel->GetComponent<DirectoryHandler>() : nullptr;
        if (!import) return ScriptResult::Fail("no picture import on this screen");
        const bool background = a[0] == "background";
        // Made absolute so that the path no longer depends on the current directory.
        const std::filesystem::path file = std::filesystem::absolute(a[1], error);
        // Must be set before the panel opens, so that the file is ready when the import asks for a
        // picture.
        c.engine.GetSubsystem<platform::Device>().SetNextPickedPicture(file);
        import->OpenDirectoryPanel(background);
        // The component may be destroyed while frames run, so the condition tests this reference
        // before reading its paths.
        platform::Ref<DirectoryHandler> ref(import);
        const bool done = c.RunUntil(
            [&] { return ref && SameFile(background ? ref->BackgroundPath : ref->WallTexturePath, file); }, 5);
        if (!done) return ScriptResult::Fail("the import did not take " + a[1]);
        // The bytes, the shown object and the path waited for must all follow the same background
        // choice.
        const auto& bytes = background ? ref->Background : ref->WallTexture;
        GameObject* shown = background ? ref->BackgroundTexture.get() : ref->FileTexture.get();
        auto* picture = shown ? shown->GetComponent<platform::RawImage>() : nullptr;
        c.out << "imported " << a[0] << " " << file.filename().string();
        if (picture && picture->texture)
            c.out << ": shown " << picture->texture->width() << " x " << picture->texture->height();
        c.out << ", " << (bytes ? bytes->size() : 0) << " bytes kept\n";
        return ScriptResult::Ok();
    });
    platform::ScriptRunner::RegisterGlobalCommand("paint-stroke", [](ScriptContext& c, const Args& a) {
        // The last entry is the default for SECONDS, kept when only four arguments are given.
        double v[5] = {0, 0, 0, 0, 1};
        bool ok = a.size() == 4 || a.size() == 5;
        // Stops at the first argument that does not parse; coordinates go through the same parser
        // as the time.
        for (size_t i = 0; ok && i < a.size(); ++i) ok = platform::ScriptRunner::ParseSeconds(a[i], v[i]);
        if (!ok) return ScriptResult::Fail("usage: paint-stroke X0 Y0 X1 Y1 [SECONDS]");
        GameObject* camera = GameObject::Find("Main Camera");
        auto* painter = camera ? camera->GetComponent<Painter>() : nullptr;
        if (!painter || !painter->PainterMode || painter->stopPainter || !painter->baseTex)
            return ScriptResult::Fail("the painter is not open");
        // A copy is needed, because strokes edit the texture's pixels in place and a reference
        // would compare them with themselves.
        const std::vector<platform::Color32> before = painter->baseTex->pixels32();
        platform::UiDriver driver(c);
        ScriptResult r = driver.Drag({static_cast<float>(v[0]), static_cast<float>(v[1])},
                                     {static_cast<float>(v[2]), static_cast<float>(v[3])}, static_cast<float>(v[4]));
        if (!r.ok) return r;
        // One more frame gives the painter a chance to handle the end of the drag before the masks
        // are compared.
        c.RunFrames(1);
        const auto& after = painter->baseTex->pixels32();
        size_t changed = 0;
        // Masks of different sizes cannot be matched pixel by pixel, so the whole new mask then
        // counts as changed.
        if (after.size() == before.size())
            for (size_t i = 0; i < after.size(); ++i) changed += !(after[i] == before[i]);
        else changed = after.size();
        // A drag that begins outside the mask ends up here, since Painter::Update ignores its
        // moves.
        if (changed == 0) return ScriptResult::Fail("the stroke changed no mask pixel");
        c.out << "painted " << changed << " mask pixels\n";
        return ScriptResult::Ok();
    });
}

}  // namespace surfaces
