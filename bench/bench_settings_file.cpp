// The settings file as the program's start and close use it, on a file that
// holds a million lines besides its own keys (left there by another program,
// or grown by a fault): open and read every key, then write every key back
// and the file out. Reports the time of one start and close; the start and
// the close are also timed on their own.
//
// The extra lines stand either in the program's own section after its keys,
// or in sections of their own before it ("before"); in the second case the
// section's keys are absent, so that every write adds a line.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shared/ModemSettings.h"
#include "shared/TIniFile.h"
#include "shared/WholeFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int ExtraLines = 1'000'000;

// A settings file of this process's own, removed at the end.
class LargeSettingsFile {
 public:
  explicit LargeSettingsFile(bool Before)
      : Folder(fs::temp_directory_path() / ("orme-bench-settings-" + std::to_string(getpid()))) {
    fs::create_directories(Folder);
    TIniFile keys;
    WriteModemSettings(keys, TModemSettings{}, true);
    std::string text;
    if (Before) {
      for (int i = 0; i < ExtraLines; ++i) {
        if (i % 100 == 0) text += "[Other" + std::to_string(i / 100) + "]\r\n";
        text += "Extra" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
      }
      text += "[" + std::string(SettingsSection) + "]\r\n";
    } else {
      text = keys.Text();
      for (int i = 0; i < ExtraLines; ++i)
        text += "Extra" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    }
    Text = text;
  }
  ~LargeSettingsFile() {
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
  }
  LargeSettingsFile(const LargeSettingsFile&) = delete;
  LargeSettingsFile& operator=(const LargeSettingsFile&) = delete;

  // The file as it was made, written again and on the disk, so that no
  // write-back of it is left for the timed part.
  fs::path Fresh() const {
    if (ReplaceWholeFile(File(), Text, 0600) != 0) std::abort();
    return File();
  }
  fs::path File() const { return Folder / SettingsFileName; }

 private:
  fs::path Folder;
  std::string Text;
};

// A stored value that differs from the default, so that the close writes.
TModemSettings Changed(TModemSettings s) {
  s.Left += 1;
  s.T[0] += "!";
  return s;
}

void BM_StartAndClose(benchmark::State& state) {
  const LargeSettingsFile file(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path path = file.Fresh();
    state.ResumeTiming();
    TIniFile ini;
    ini.Open(path);
    const TModemSettings settings = ReadModemSettings(ini);
    WriteModemSettings(ini, Changed(settings), true);
    ini.UpdateFile();
    benchmark::DoNotOptimize(ini.Modified());
  }
  state.SetLabel(state.range(0) != 0 ? "extra lines before the section"
                                     : "extra lines in the section");
}
BENCHMARK(BM_StartAndClose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Start(benchmark::State& state) {
  const LargeSettingsFile file(state.range(0) != 0);
  const fs::path path = file.Fresh();
  for (auto _ : state) {
    TIniFile ini;
    ini.Open(path);
    benchmark::DoNotOptimize(ReadModemSettings(ini));
  }
}
BENCHMARK(BM_Start)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Close(benchmark::State& state) {
  const LargeSettingsFile file(state.range(0) != 0);
  for (auto _ : state) {
    state.PauseTiming();
    TIniFile ini;
    ini.Open(file.Fresh());
    const TModemSettings settings = Changed(ReadModemSettings(ini));
    state.ResumeTiming();
    WriteModemSettings(ini, settings, true);
    ini.UpdateFile();
  }
}
BENCHMARK(BM_Close)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
