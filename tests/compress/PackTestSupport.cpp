/*
 * Shared helpers for the packing tests. They convert between bytes and spaced hex, pack bits into
 * hand-built streams, wrap coded bytes in a header, run one coder directly on a memory stream, and
 * produce repeatable corpora. The corpora come from a seeded mt19937, so the same seed always
 * gives the same bytes.
 */
#include "PackTestSupport.h"

#include <cstdio>
#include <random>
#include <sstream>
#include <stdexcept>

namespace packtest {

std::string Hex(const std::string& hex) {
  std::string out;
  std::istringstream in(hex);
  std::string byte;
  while (in >> byte) out.push_back(static_cast<char>(std::stoi(byte, nullptr, 16)));
  return out;
}

std::string ToHex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (unsigned char c : bytes) {
    // Output is two uppercase digits per byte with single spaces between, so empty input gives an
    // empty string.
    std::snprintf(buf, sizeof buf, "%02X", c);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

uint32_t ByteSum(const std::string& bytes) {
  uint32_t sum = 0;
  // The sum wraps modulo 2^32.
  for (unsigned char c : bytes) sum += c;
  return sum;
}

void TBitWriter::Put(int n, unsigned value) {
  for (int i = n - 1; i >= 0; --i) Bits.push_back((value >> i) & 1);
}

std::string TBitWriter::Bytes() const {
  std::string out((Bits.size() + 7) / 8, '\0');
  for (size_t i = 0; i < Bits.size(); ++i)
    if (Bits[i]) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
  return out;
}

std::string Container(const std::string& code, int32_t size, int32_t checksum,
                      const std::string& coded, int32_t lock, uint8_t archiveType) {
  TPackHeader h;
  // The code string must hold at least three characters.
  std::copy(code.begin(), code.begin() + 3, h.MethodCode.begin());
  h.UncompressedSize = size;
  h.Checksum = checksum;
  h.Lock = lock;
  h.ArchiveType = archiveType;
  const auto bytes = h.ToBytes();
  return std::string(bytes.begin(), bytes.end()) + coded;
}

std::string RunOne(bool compressing, TPackMethod method, const std::string& input,
                   int32_t uncompressedSize) {
  TMemoryStream source(input);
  TMemoryStream dest;
  RunCoder(compressing, method, dest, source, static_cast<int32_t>(input.size()), uncompressedSize,
           0, false, {});
  return dest.Data();
}

std::string EnglishText(size_t bytes, uint32_t seed) {
  static const char* words[] = {"the",      "station", "signal", "carrier",  "frame",   "message",
                                "contact",  "group",   "of",     "and",      "to",      "receive",
                                "transmit", "window",  "key",    "word",     "list",    "noise",
                                "level",    "at",      "48000",  "samples",  "per",     "second",
                                "block",    "code",    "is",     "a",        "for",     "with",
                                "on",       "call",    "sign",   "password", "settings"};
  std::mt19937 rng(seed);
  std::string out;
  size_t line = 0;
  while (out.size() < bytes) {
    const char* w = words[rng() % std::size(words)];
    out += w;
    line += std::char_traits<char>::length(w);
    // Each word is followed by ". " one time in 20, by ", " one time in 20, and otherwise by a
    // space.
    const unsigned r = rng() % 20;
    if (r == 0)
      out += ". ";
    else if (r == 1)
      out += ", ";
    else
      out += ' ';
    // The line counter adds only word lengths, so a break follows when the words pass 61 to 74
    // characters.
    if (line > 60 + rng() % 15) {
      out += "\r\n";
      line = 0;
    }
  }
  // The text is cut to exactly `bytes`, which can end it in the middle of a word.
  out.resize(bytes);
  return out;
}

std::string RandomBytes(size_t bytes, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out(bytes, '\0');
  for (auto& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

namespace {

// One cell in comma-text form: quoted when it holds a blank, a control
// character, a double quote or a comma.
std::string CommaCell(const std::string& cell) {
  bool quote = false;
  for (unsigned char c : cell)
    if (c <= 32 || c == '"' || c == ',') quote = true;
  if (!quote) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void AddTable(std::string& out, const char* h0, const char* h1, const char* h2, int rows,
              const std::vector<std::vector<std::string>>& filled) {
  auto line = [&out](const std::string& a, const std::string& b, const std::string& c) {
    out += CommaCell(a) + "," + CommaCell(b) + "," + CommaCell(c) + "\r\n";
  };
  line(h0, h1, h2);
  // The header counts toward rows, so there are rows - 1 data lines; the filled rows come first
  // and then empty ",," lines, since an empty cell is never quoted.
  for (int r = 1; r < rows; ++r) {
    if (static_cast<size_t>(r - 1) < filled.size())
      line(filled[r - 1][0], filled[r - 1][1], filled[r - 1][2]);
    else
      line("", "", "");
  }
}

}  // namespace

std::string ContactListing() {
  std::string out;
  AddTable(out, "CallSign", "CallSign iD Word", "Comment", 128,
           {{"RA3XYZ", "alpha-7", "home station"}, {"UA9ABC", "", "portable, \"field\""}});
  AddTable(
      out, "Group", "Group iD Word", "Comment", 512,
      {{"NET1", "k3y w0rd", ""}, {"\xcf\xf0\xe8\xe2\xe5\xf2", "\xea\xeb\xfe\xf7", "cyrillic"}});
  AddTable(out, "For", "Personal iD Word", "Comment", 512,
           {{"RK1AA", "p1", "x"}, {"R2BB", "p2", "y"}, {"R3CC", "p3", "z"}});
  return out;
}

}  // namespace packtest
