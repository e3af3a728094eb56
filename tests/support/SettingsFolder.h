#pragma once

// A settings folder of one test's own, for the shared StartDir: the main
// window's creation reads "Ormel.ini" there and makes InBox, OutBox and
// LogFiles in it, and its close writes the file there. The folder goes with
// the object, unless it is one that the test keeps itself (Kept).
// DesignSettings holds the window as its definition lays it out (the
// settings file's own defaults hide the waterfall and size the window to
// its minimum).

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline const std::string DesignSettings =
    "[Quorvantel]\r\nWidth=799\r\nHeight=287\r\nWaterfall=1\r\nSpectrWidth=161\r\n";

class SettingsFolder {
 public:
  explicit SettingsFolder(const std::string& name, const std::string& settings = DesignSettings)
      : Path(std::filesystem::temp_directory_path() /
             ("orme-settings-" + std::to_string(::getpid()) + "-" + name)) {
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
    if (!settings.empty()) WriteSettings(settings);
  }
  // A folder that the test made and keeps (one that outlives a process
  // of its own, one with a disk mounted on it): used as it is and left
  // behind.
  struct Kept {
    std::filesystem::path Path;
  };
  explicit SettingsFolder(const Kept& kept) : Path(kept.Path), Owned(false) {}
  ~SettingsFolder() {
    if (Owned) std::filesystem::remove_all(Path);
  }
  SettingsFolder(const SettingsFolder&) = delete;
  SettingsFolder& operator=(const SettingsFolder&) = delete;

  std::filesystem::path SettingsFile() const { return Path / "Ormel.ini"; }
  void WriteSettings(const std::string& text) const {
    std::ofstream(SettingsFile(), std::ios::binary) << text;
  }
  std::string ReadSettings() const {
    std::ifstream in(SettingsFile(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  const std::filesystem::path Path;

 private:
  const bool Owned = true;
};
