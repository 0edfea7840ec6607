// The cost of one option read and one option write through TOptions over the
// real settings store (SQLite file, WAL). The Control Panel list reads its
// colours this way for every painted cell.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/fake/uFakeServices.h"
#include "platform/linux/uSqliteRegistryStore.h"
#include "platform/uPlatform.h"
#include "settings/uControlPanelOptions.h"
#include "settings/uOptions.h"

namespace {

// A platform whose store is a fresh database file in a temporary folder.
class TStoreFixture : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State&) override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quindle-bench-XXXXXX").string();
        FFolder = ::mkdtemp(pattern.data());
        auto platform = std::make_unique<qr::TPlatform>();
        platform->RegistryService = std::make_unique<qr::TSqliteRegistryStore>(FFolder + "/registry.sqlite");
        platform->SystemService = std::make_unique<qr::TFakeSystemInfo>();
        FPrevious = qr::InstallPlatform(std::move(platform));
    }
    void TearDown(const benchmark::State&) override
    {
        qr::InstallPlatform(std::move(FPrevious));
        std::filesystem::remove_all(FFolder);
    }

private:
    std::string FFolder;
    std::unique_ptr<qr::TPlatform> FPrevious;
};

BENCHMARK_F(TStoreFixture, ReadIntegerOption)(benchmark::State& state)
{
    qr::TOptions options;
    options.ChangeFrequency();
    for (auto _ : state)
        benchmark::DoNotOptimize(options.ChangeFrequency());
}

BENCHMARK_F(TStoreFixture, ReadStringOption)(benchmark::State& state)
{
    qr::TOptions options;
    options.CurrentCollectionFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(options.CurrentCollectionFile());
}

BENCHMARK_F(TStoreFixture, ReadGridColor)(benchmark::State& state)
{
    qr::TGridOptions grid;
    grid.GridColor();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid.GridColor());
}

BENCHMARK_F(TStoreFixture, WriteIntegerOption)(benchmark::State& state)
{
    qr::TOptions options;
    std::int32_t value = 0;
    for (auto _ : state)
        options.SetLastActiveWallpaperIndex(++value);
}

}  // namespace

BENCHMARK_MAIN();
