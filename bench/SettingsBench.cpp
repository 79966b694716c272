// Flushing a large settings store: every product and texture code the catalog marks
// "cached", plus previews, ends up as an entry, so 10,000 entries is a plausible
// worst case. Includes the fsync and rename of the safe flush.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/StoredSettings.h"

namespace fs = std::filesystem;

static void BM_FlushTenThousandSettings(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "morvela-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data());
    {
        platform::StoredSettings settings(dir / "settings.txt");
        for (int i = 0; i < 10000; ++i) {
            const std::string n = std::to_string(i);
            switch (i % 5) {
                case 0: settings.SetString("KOLTUK-" + n + ":çekyat; (Clone)", "cached"); break;
                case 1: settings.SetBool("Preview" + n, true); break;
                case 2: settings.SetInt("count" + n, i * 31); break;
                case 3: settings.SetLong("stamp" + n, 638000000000000000LL + i); break;
                default: settings.SetFloat("size" + n, static_cast<float>(i) / 7.f); break;
            }
        }
        for (auto _ : state) {
            if (!settings.Save()) {
                state.SkipWithError("flush failed");
                break;
            }
        }
        state.SetItemsProcessed(state.iterations() * 10000);
        state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(dir / "settings.txt")));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FlushTenThousandSettings)->Unit(benchmark::kMillisecond);
