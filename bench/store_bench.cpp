// Throughput of the saved-settings stores. Each write here is committed on its
// own, as a frame with one write is; so file-store writes measure the disk's
// sync latency more than our code.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for one benchmark run.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X characters, so it needs the writable buffer of
    // pattern. On failure errno is read at once, and the throw stops the benchmark before it has a
    // folder to use.
    if (!mkdtemp(pattern.data()))
      throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor; the
    // folder then stays behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Keys shaped like the game's ("truk" + index and friends).
std::vector<std::string> makeKeys(size_t n) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < n; ++i) keys.push_back("levelsCleared" + std::to_string(i));
  return keys;
}

constexpr size_t kKeys = 256;

void writeInts(benchmark::State& state, at::SettingsStore& store) {
  // Built ahead of the timed loop, so making the key strings is not measured.
  auto keys = makeKeys(kKeys);
  int i = 0;
  for (auto _ : state) {
    // The value is the running index, so a key gets a new value on each round: key 0 is given 0,
    // then 256, then 512.
    store.setInt(keys[static_cast<size_t>(i) % kKeys], i);
    store.commit();
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void writeStrings(benchmark::State& state, at::SettingsStore& store) {
  auto keys = makeKeys(kKeys);
  std::vector<std::string> values{std::string(32, 'a'), std::string(32, 'b')};
  size_t i = 0;
  for (auto _ : state) {
    store.setString(keys[i % kKeys], values[i & 1]);
    store.commit();
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void readInts(benchmark::State& state, at::SettingsStore& store) {
  auto keys = makeKeys(kKeys);
  // Filling happens before timing starts, so each timed read asks for a key that was set.
  for (size_t k = 0; k < kKeys; ++k) store.setInt(keys[k], static_cast<int>(k));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.getInt(keys[i % kKeys]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FileStoreSetInt(benchmark::State& state) {
  TempDir dir;
  // The temporary store lives until this whole call ends, and is gone before dir removes the
  // folder under it.
  writeInts(state, *at::openFileStore(dir.path()));
}
void BM_FileStoreSetString(benchmark::State& state) {
  TempDir dir;
  writeStrings(state, *at::openFileStore(dir.path()));
}
void BM_FileStoreGetInt(benchmark::State& state) {
  TempDir dir;
  readInts(state, *at::openFileStore(dir.path()));
}
void BM_MemoryStoreSetInt(benchmark::State& state) { writeInts(state, *at::makeMemoryStore()); }
void BM_MemoryStoreSetString(benchmark::State& state) { writeStrings(state, *at::makeMemoryStore()); }
void BM_MemoryStoreGetInt(benchmark::State& state) { readInts(state, *at::makeMemoryStore()); }

// Start-up cost: opening, checking and loading a file of state.range(0) keys.
void BM_FileStoreOpen(benchmark::State& state) {
  TempDir dir;
  {
    // The inner block ends this store's life before the loop opens the same folder again.
    auto store = at::openFileStore(dir.path());
    auto keys = makeKeys(static_cast<size_t>(state.range(0)));
    for (size_t k = 0; k < keys.size(); ++k) store->setInt(keys[k], static_cast<int>(k));
  }
  // Each pass also destroys the store it has opened, so that cost is part of the figure.
  for (auto _ : state) benchmark::DoNotOptimize(at::openFileStore(dir.path()));
}

// Wall-clock time is used because waiting for the disk hardly shows in CPU time.
BENCHMARK(BM_FileStoreSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FileStoreSetString)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FileStoreGetInt);
BENCHMARK(BM_MemoryStoreSetInt);
BENCHMARK(BM_MemoryStoreSetString);
BENCHMARK(BM_MemoryStoreGetInt);
BENCHMARK(BM_FileStoreOpen)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
