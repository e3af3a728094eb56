// What saving a received file costs the GUI thread, where the sound buffers
// are handled: written there (SaveInBoxFile, with its sync), or handed to the
// InBox writer, which writes it on its own thread (the body copied, as the
// decoder hands it over). Files of 64 KiB and of the largest message, in a
// temporary folder; each saved file is removed outside the timing. A fixed
// count of saves, since the writer's untimed waits for the disk would
// otherwise make the run last many times its timed part.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/InBoxFile.h"
#include "app/InBoxWriter.h"
#include "shared/ModemConst.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() : Path(fs::temp_directory_path() / ("orme-bench-inbox-" + std::to_string(::getpid()))) {
    fs::create_directories(Path);
  }
  ~Folder() { fs::remove_all(Path); }
  fs::path Path;
};

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

void SaveOnTheGuiThread(benchmark::State& state) {
  Folder folder;
  const std::string body(static_cast<std::size_t>(state.range(0)), 'R');
  for (auto _ : state) {
    const fs::path written = SaveInBoxFile(folder.Path, "received.bin", body);
    state.PauseTiming();
    fs::remove(written);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void HandOverToTheWriter(benchmark::State& state) {
  App();
  Folder folder;
  TInBoxWriter writer;
  const std::string body(static_cast<std::size_t>(state.range(0)), 'R');
  bool done = false;
  for (auto _ : state) {
    done = false;
    writer.Save(folder.Path, "received.bin", body,
                [&done](const TInBoxWriter::TResult&) { done = true; });
    state.PauseTiming();
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    fs::remove(folder.Path / "received.bin");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(SaveOnTheGuiThread)
    ->Arg(64 * 1024)
    ->Arg(static_cast<std::int64_t>(MaxMessageBytes))
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HandOverToTheWriter)
    ->Arg(64 * 1024)
    ->Arg(static_cast<std::int64_t>(MaxMessageBytes))
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
