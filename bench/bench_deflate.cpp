// The message compressor on a text corpus of about 4 MB: G_Deflate in mode 4
// (the mode of message bodies) and G_Inflate, beside zlib at level 6 on the
// same bytes. Throughput is of the uncompressed bytes; the counter "ratio" is
// compressed size over source size.
//
// Short calls show what a call costs beyond its input: G_Deflate on the first
// 40 and 1000 bytes of the corpus in every mode (a short message body; key
// derivation compresses 5 to 50 digits in mode 2), and the decoding of a short
// Reed-Solomon frame with a compressed body, which derives five keys and
// expands the body. Each runs twice: "kept:1" as the codec works, its work
// tables kept by the thread between calls, and "kept:0" with the tables freed
// after every call (ReleaseDeflateBuffers, ReleaseInflateBuffers), so that
// every call allocates and clears them again as each call once did.
//
// The corpus is English-like text that never repeats itself: a word-level
// Markov chain (each word followed by a word that follows it somewhere in the
// source) over the licence texts that Debian installs under
// /usr/share/common-licenses, walked with a fixed seed. Plain repetition of
// those texts would be found whole by the 256 KB window and say little.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "coding/BuildTxStream.h"
#include "coding/DecodeFrame.h"
#include "coding/MsgCompression.h"

#if ORME_HAVE_ZLIB
#include <zlib.h>
#endif

namespace {

constexpr std::size_t CorpusSize = 4 << 20;  // bytes

std::vector<std::uint8_t> LicenceTexts() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/share/common-licenses", error))
    if (entry.is_regular_file() && !entry.is_symlink()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::uint8_t> text;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    text.insert(text.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return text;
}

// Each word of the source (runs of non-blanks with the blank after them),
// with the list of words seen right after it.
const std::vector<std::uint8_t>& Corpus() {
  static const std::vector<std::uint8_t> corpus = [] {
    std::vector<std::uint8_t> source = LicenceTexts();
    if (source.empty()) {
      const std::string fallback =
          "the frame carrier of the station sends a message to the group\n";
      source.assign(fallback.begin(), fallback.end());
    }
    std::vector<std::string> words;
    std::string word;
    for (std::uint8_t c : source) {
      word += char(c);
      if (c == ' ' || c == '\n') {
        words.push_back(word);
        word.clear();
      }
    }
    std::map<std::string, std::vector<std::size_t>> followers;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) followers[words[k]].push_back(k + 1);

    std::mt19937 random(1);
    std::vector<std::uint8_t> text;
    text.reserve(CorpusSize + 64);
    std::size_t at = 0;
    while (text.size() < CorpusSize) {
      text.insert(text.end(), words[at].begin(), words[at].end());
      const auto& next = followers[words[at]];
      at = next.empty() ? random() % words.size() : next[random() % next.size()];
    }
    text.resize(CorpusSize);
    return text;
  }();
  return corpus;
}

std::vector<std::uint8_t> Compressed() {
  const auto& text = Corpus();
  std::vector<std::uint8_t> form(text.size() + DeflatedHeaderSize);
  form.resize(
      std::size_t(G_Deflate(text.data(), int(text.size()), form.data(), MessageCompressionMode)));
  return form;
}

void Finish(benchmark::State& state, std::size_t compressed, std::size_t source = Corpus().size()) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source));
  state.counters["ratio"] = double(compressed) / double(source);
  state.counters["compressed"] = double(compressed);
}

void DeflateMode4(benchmark::State& state) {
  const auto& text = Corpus();
  std::vector<std::uint8_t> form(text.size() + DeflatedHeaderSize);
  int length = 0;
  for (auto _ : state) {
    length = G_Deflate(text.data(), int(text.size()), form.data(), MessageCompressionMode);
    benchmark::DoNotOptimize(form.data());
  }
  Finish(state, std::size_t(length));
}

void Inflate(benchmark::State& state) {
  const auto form = Compressed();
  std::vector<std::uint8_t> text(Corpus().size());
  for (auto _ : state) {
    G_Inflate(form.data(), int(form.size()), text.data());
    benchmark::DoNotOptimize(text.data());
  }
  if (text != Corpus()) state.SkipWithError("round trip differs");
  Finish(state, form.size());
}

BENCHMARK(DeflateMode4)->Unit(benchmark::kMillisecond);
BENCHMARK(Inflate)->Unit(benchmark::kMillisecond);

// The codec's tables released after a call unless kept.
void AfterCall(bool kept) {
  if (kept) return;
  ReleaseDeflateBuffers();
  ReleaseInflateBuffers();
}

void DeflateShort(benchmark::State& state) {
  const CompressionMode mode = CompressionMode(state.range(0));
  const std::vector<std::uint8_t> text(Corpus().begin(), Corpus().begin() + state.range(1));
  const bool kept = state.range(2) != 0;
  std::vector<std::uint8_t> form(text.size() + DeflatedHeaderSize);
  int length = 0;
  for (auto _ : state) {
    length = G_Deflate(text.data(), int(text.size()), form.data(), mode);
    benchmark::DoNotOptimize(form.data());
    AfterCall(kept);
  }
  Finish(state, std::size_t(length), text.size());
}

BENCHMARK(DeflateShort)
    ->ArgNames({"mode", "bytes", "kept"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {40, 1000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void DecodeShortFrame(benchmark::State& state) {
  const std::string word = "short frame network key word, 32";
  TProtocol message;
  message.Protocol = ProtocolV22;
  message.Time = "4637177000";
  message.Header = "T";
  message.Rand1 = "1";
  message.Rand2 = "2";
  message.From = "RK3ABC";
  message.Group = "Every One";
  message.For = "Every One";
  message.FileName = "0";
  message.Body = "CQ CQ CQ de RK3ABC RK3ABC RK3ABC pse k";
  TTxFrameSettings sender;
  sender.BuiltInKeyWord2 = word;
  const std::string symbols = BuildTxSymbols(message, sender);
  TRxFrameSettings receiver;
  receiver.Protocol = ProtocolV22;
  receiver.BuiltInKeyWord2 = word;
  receiver.RxTimeStamp = 4637177000;
  const bool kept = state.range(0) != 0;
  bool accepted = true;
  for (auto _ : state) {
    const TRxFrame frame = DecodeFrame(symbols, receiver);
    accepted = accepted && frame.Status == TRxFrameStatus::Accepted && frame.Coding() == 'C';
    benchmark::DoNotOptimize(frame.RxBody.data());
    AfterCall(kept);
  }
  if (!accepted) state.SkipWithError("the frame was not decoded, or its body not compressed");
}

BENCHMARK(DecodeShortFrame)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

#if ORME_HAVE_ZLIB
void ZlibDeflate6(benchmark::State& state) {
  const auto& text = Corpus();
  std::vector<std::uint8_t> out(compressBound(uLong(text.size())));
  uLongf length = 0;
  for (auto _ : state) {
    length = uLongf(out.size());
    compress2(out.data(), &length, text.data(), uLong(text.size()), 6);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, length);
}

void ZlibInflate(benchmark::State& state) {
  const auto& text = Corpus();
  std::vector<std::uint8_t> packed(compressBound(uLong(text.size())));
  uLongf packedLength = uLongf(packed.size());
  compress2(packed.data(), &packedLength, text.data(), uLong(text.size()), 6);
  std::vector<std::uint8_t> out(text.size());
  for (auto _ : state) {
    uLongf length = uLongf(out.size());
    uncompress(out.data(), &length, packed.data(), packedLength);
    benchmark::DoNotOptimize(out.data());
  }
  Finish(state, packedLength);
}

BENCHMARK(ZlibDeflate6)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
