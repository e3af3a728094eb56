// Our LH5 streams are the -lh5- method of LHA archives, and our LZHUF streams
// its -lh1- method: wrapped in a level-0 member header, an independent LHA
// extractor (lhasa's lha) must give the original bytes back. lhasa has no
// packer, so the other direction (our decoder on an archive written by
// another program) is not tested here.

#include "PackTestSupport.h"

#include "settings/compress/TPackCoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace packtest;
namespace fs = std::filesystem;

namespace {

// CRC-16 of LHA archives: reflected polynomial 0xA001, initial value 0.
uint16_t Crc16(const std::string& bytes)
{
    uint16_t crc = 0;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

void PutLe(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

// One-member level-0 archive: header size, header checksum, "-lh5-", packed
// and original sizes, DOS time, attribute, level 0, name, CRC-16; then the
// packed bytes and the end-of-archive byte 0.
std::string LhaArchive(const std::string& method, const std::string& name,
                       const std::string& original, const std::string& packed)
{
    std::string h = method;
    PutLe(h, static_cast<uint32_t>(packed.size()), 4);
    PutLe(h, static_cast<uint32_t>(original.size()), 4);
    PutLe(h, 0x5A210000, 4);  // 2025-01-01 00:00
    h.push_back(0x20);        // archive attribute
    h.push_back(0);           // level 0
    h.push_back(static_cast<char>(name.size()));
    h += name;
    PutLe(h, Crc16(original), 2);
    uint8_t sum = 0;
    for (unsigned char c : h)
        sum = static_cast<uint8_t>(sum + c);
    std::string out;
    out.push_back(static_cast<char>(h.size()));
    out.push_back(static_cast<char>(sum));
    return out + h + packed + std::string(1, '\0');
}

bool LhaPresent() { return std::system("command -v lha >/dev/null 2>&1") == 0; }

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(LhaInterop, LhasaExtractsOurLh5Streams)
{
    if (!LhaPresent())
        GTEST_SKIP() << "the lha extractor (Debian package lhasa) is not installed";

    char pattern[] = "/tmp/orme-lha-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"listing.txt", ContactListing()},
        {"equal21.bin", std::string(21, 'A')},
        {"text.txt", EnglishText(300000, 4)},  // several blocks, matches across slides
        {"random.bin", RandomBytes(30000, 2)},
        {"runs.bin", std::string(100000, 'Z') + EnglishText(3000) + std::string(70000, '\0')},
    };
    TPackCoder coder;
    for (const auto& c : cases) {
        std::string container;
        coder.CompressString(c.bytes, TPackMethod::LH5, container);
        const std::string archive = fs::path(dir / (std::string(c.name) + ".lzh"));
        std::ofstream(archive, std::ios::binary) << LhaArchive("-lh5-", c.name, c.bytes, container.substr(21));
        const std::string command =
            "cd '" + dir.string() + "' && lha xfq '" + archive + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
        EXPECT_EQ(ReadFile(dir / c.name), c.bytes) << c.name;
    }
    fs::remove_all(dir);
}

TEST(LhaInterop, LhasaExtractsOurLzhufStreamsAsLh1)
{
    if (!LhaPresent())
        GTEST_SKIP() << "the lha extractor (Debian package lhasa) is not installed";
    char pattern[] = "/tmp/orme-lha-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const std::string in = EnglishText(120000, 6) + RandomBytes(40000, 6) + std::string(3000, ' ');
    TPackCoder coder;
    std::string container;
    coder.CompressString(in, TPackMethod::LZH, container);
    const std::string archive = dir / "lzh.lzh";
    std::ofstream(archive, std::ios::binary) << LhaArchive("-lh1-", "lzh.bin", in, container.substr(21));
    const std::string command = "cd '" + dir.string() + "' && lha xfq '" + archive + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadFile(dir / "lzh.bin"), in);
    fs::remove_all(dir);
}
