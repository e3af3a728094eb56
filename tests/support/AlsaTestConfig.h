#pragma once

// A private ALSA configuration for one test, so that tests use real ALSA
// without a sound card: the devices a test names are ALSA plugins in a
// configuration file of its own (ALSA_CONFIG_PATH), in a temporary folder
// that goes with the object.
//
//   "null"          discards what it plays and records silence;
//   "orme_play"     also writes what it plays to Played() as raw samples;
//   "orme_capture"  records the raw samples of Fed() (silence after its end).
//
// "default", device 0 of the device lists, is "null" unless the test gives
// another definition. More devices can be added as ALSA configuration text.

#include <alsa/asoundlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class AlsaTestConfig {
 public:
  explicit AlsaTestConfig(const std::string& name, const std::string& defaultPcm = "type null",
                          const std::string& moreDevices = "")
      : Dir(std::filesystem::temp_directory_path() /
            ("orme-alsa-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    std::ofstream(Fed(), std::ios::binary);  // empty until the test writes it
    const std::filesystem::path conf = Dir / "asound.conf";
    std::ofstream(conf) << "pcm.!default { " << defaultPcm << " }\n"
                        << "pcm.null { type null }\n"
                        << "pcm.orme_play { type file slave.pcm \"null\" file \""
                        << Played().string() << "\" format \"raw\" }\n"
                        << "pcm.orme_capture { type file slave.pcm \"null\" file \"/dev/null\" "
                        << "infile \"" << Fed().string() << "\" format \"raw\" }\n"
                        << moreDevices << "\n";
    ::setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    snd_config_update_free_global();
  }
  ~AlsaTestConfig() {
    std::filesystem::remove_all(Dir);
    ::unsetenv("ALSA_CONFIG_PATH");
    snd_config_update_free_global();
  }
  AlsaTestConfig(const AlsaTestConfig&) = delete;
  AlsaTestConfig& operator=(const AlsaTestConfig&) = delete;

  std::filesystem::path Played() const { return Dir / "played.raw"; }
  // What "orme_play" has played so far.
  std::vector<std::int16_t> PlayedSamples() const {
    std::ifstream file(Played(), std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t s;
    while (file.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
  }
  std::filesystem::path Fed() const { return Dir / "fed.raw"; }

  const std::filesystem::path Dir;
};
