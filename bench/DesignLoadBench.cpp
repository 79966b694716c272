// Loading a design of N products from packages already in the device cache: the store's
// product load (progress, ids, naming, part setup, package unloads) against a reference
// that reads the same packages one after the other and places their models without the
// application's steps, in the same run and with the same frame pacing.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/PackageTypes.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoredSettings.h"
#include "platform/web/WebRequest.h"
#include "projects/Repository.h"
#include "tools/devserver/DevServer.h"

using namespace platform;

namespace {

const char* const kPackages[] = {"koltuk_01", "sehpa_01", "berjer_01", "kitaplik_01"};

struct Setup {
    std::filesystem::path data;
    std::unique_ptr<devserver::DevServer> server;

    Setup() {
        data = std::filesystem::temp_directory_path() / "morvela-bench-design";
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        DataFolder::SetPath(data);
        StoredSettings::ConfigureInstance(data);
        app::RegisterPackageComponentTypes();
        devserver::DevServerOptions o;
        o.contentDir = std::filesystem::path(MORVELA_BINARY_DIR) / "content";
        server = std::make_unique<devserver::DevServer>(o);
        server->Start();
        Assets::MorvelaConfiguration::SetBaseUrl(server->ContentUrl() + "pre/Quarlin/furnitureapp_2018/");
        // Every package into the device cache once.
        Engine engine;
        for (const char* name : kPackages) {
            auto fetch = AssetCache::Get().Fetch(Address(name), 1);
            while (!fetch->IsDone()) {
                WebRequests::WaitForActivity(5);
                engine.Step(1.f / 60);
            }
            if (fetch->Package()) fetch->Package()->Unload(false);
        }
    }
    static std::string Address(const std::string& name) {
        return Assets::MorvelaConfiguration::ASSETBUNDLE_OBJECT_DOWNLOAD_LOCATION() + name +
               Assets::MorvelaConfiguration::PackageSuffix;
    }
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

std::shared_ptr<ZAV::Data::RoomDesignDTO> Design(int n) {
    auto design = std::make_shared<ZAV::Data::RoomDesignDTO>();
    design->CustomerRoomProducts.emplace();
    for (int i = 0; i < n; ++i) {
        ZAV::Data::DesignObjectDTO line;
        line.Id = 1000 + i;
        line.ProductUrl = kPackages[i % 4];
        line.ClientObjectId = "Urun" + std::to_string(i);
        line.ProductTitle = "Urun";
        line.PositionX = (i % 20) * 3000;
        line.PositionY = -3000;
        line.PositionZ = (i / 20) * 3000;
        line.ScaleX = line.ScaleY = line.ScaleZ = 1000;
        design->CustomerRoomProducts->push_back(line);
    }
    return design;
}

// The same packages read and their models placed, one package at a time.
Routine<> PlainLoad(std::shared_ptr<ZAV::Data::RoomDesignDTO> design) {
    for (const auto& line : *design->CustomerRoomProducts) {
        auto fetch = AssetCache::Get().Fetch(Setup::Address(*line.ProductUrl), 1);
        co_await fetch;
        if (auto package = fetch->Package()) {
            for (const auto& object : package->objects())
                if (object->tag() == "SceneObject") {
                    GameObject* g = Instantiate(*object);
                    g->SetName(*line.ClientObjectId);
                    g->transform()->SetPosition(line.PositionToVector());
                    break;
                }
            package->Unload(false);
        }
    }
}

class Runner : public Component {
    PLATFORM_COMPONENT(Runner)
};

// One load from a fresh engine; the number of products placed.
double LoadOnce(int n, bool app) {
    Engine engine;
    engine.Scenes().Register(0, "bench", [](Scene&) {});
    engine.Scenes().LoadScene(0);
    engine.Step(1.f / 60);
    GameObject* store = GameObject::Create("Repository");
    auto* repository = store->AddComponent<RoomRepository>();
    repository->State().SelectedDesign = Design(n);
    engine.Step(1.f / 60);
    RoutineHandle handle = app ? repository->StartRoutine(repository->LoadObjects())
                               : store->AddComponent<Runner>()->StartRoutine(PlainLoad(Design(n)));
    while (handle.IsRunning()) engine.Step(1.f / 60);
    return static_cast<double>(GameObject::FindGameObjectsWithTag("SceneObject").size());
}

void Load(benchmark::State& state, bool app) {
    Setup& setup = Shared();
    (void)setup;
    const int n = static_cast<int>(state.range(0));
    // One load untimed, so that whichever row runs first does not pay alone for the
    // heap's growth and cold caches.
    double placed = LoadOnce(n, app);
    for (auto _ : state) {
        placed = LoadOnce(n, app);
    }
    state.counters["products"] = n;
    state.counters["placed"] = placed;
}

void BM_DesignLoadFromCache(benchmark::State& state) { Load(state, true); }
void BM_PlainPackageLoadFromCache(benchmark::State& state) { Load(state, false); }

}  // namespace

BENCHMARK(BM_DesignLoadFromCache)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPackageLoadFromCache)->Arg(200)->Unit(benchmark::kMillisecond);
