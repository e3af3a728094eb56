// LH5 compression and expansion speed through TPackCoder, on a text corpus:
// the licence texts of /usr/share/common-licenses when present, otherwise a
// generated text of the same size. Reports MB/s of uncompressed bytes and the
// container's size.

#include "settings/compress/TPackCoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Fills the text from twenty common words chosen by a generator with a fixed seed, so every run
// packs the same text; about one word in twelve ends with a full stop and a line break.
std::string GeneratedText(size_t bytes) {
  static const char* words[] = {"the",        "licence", "software", "of",    "and",   "to",  "any",
                                "copy",       "program", "work",     "under", "terms", "you", "may",
                                "distribute", "modify",  "source",   "code",  "free",  "this"};
  std::mt19937 rng(1);
  std::string out;
  while (out.size() < bytes) {
    out += words[rng() % std::size(words)];
    out += (rng() % 12 == 0) ? ".\n" : " ";
  }
  // The last word usually runs past the limit; trimming makes the size exactly bytes.
  out.resize(bytes);
  return out;
}

const std::string& Corpus() {
  // Built once, on the first call, and shared by both benchmarks and the counters; a missing
  // folder sets ec and leaves the list empty instead of throwing.
  static const std::string corpus = [] {
    // Sorted, and without the links that repeat a licence under another name.
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/common-licenses", ec))
      if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      text += s.str();
    }
    // With under 100000 bytes of licence text, none at all included, the generated 250000-byte
    // text is used instead.
    return text.size() >= 100000 ? text : GeneratedText(250000);
  }();
  return corpus;
}

void SetCounters(benchmark::State& state, size_t packed) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Corpus().size()));
  state.counters["input_bytes"] = static_cast<double>(Corpus().size());
  state.counters["container_bytes"] = static_cast<double>(packed);
  // Container size as a share of the input: 75000 packed bytes from 250000 give 30.
  state.counters["percent"] =
      100.0 * static_cast<double>(packed) / static_cast<double>(Corpus().size());
}

void BM_Lh5Encode(benchmark::State& state) {
  TPackCoder coder;
  std::string packed;
  for (auto _ : state) {
    coder.CompressString(Corpus(), TPackMethod::LH5, packed);
    benchmark::DoNotOptimize(packed.data());
  }
  // packed holds the last iteration's container.
  SetCounters(state, packed.size());
}

void BM_Lh5Decode(benchmark::State& state) {
  TPackCoder coder;
  std::string packed;
  // Packed once outside the loop, so only expansion is timed.
  coder.CompressString(Corpus(), TPackMethod::LH5, packed);
  std::string back;
  for (auto _ : state) {
    coder.ExpandString(packed, back);
    benchmark::DoNotOptimize(back.data());
  }
  // Checked after timing, on the last iteration's output.
  if (back != Corpus()) state.SkipWithError("round trip failed");
  SetCounters(state, packed.size());
}

}  // namespace

BENCHMARK(BM_Lh5Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lh5Decode)->Unit(benchmark::kMillisecond);
