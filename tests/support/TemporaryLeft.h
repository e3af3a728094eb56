#pragma once

// Whether a write left a temporary beside File: a file that was written
// whole, or whose write failed, has nothing half-written next to it.

#include <filesystem>
#include <string>

#include "shared/NewFile.h"

inline bool TemporaryLeftBeside(const std::filesystem::path& File) {
  std::error_code error;
  const std::filesystem::path folder = File.has_parent_path() ? File.parent_path() : ".";
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().filename().string().starts_with(TNewFile::TemporaryPrefix)) return true;
  return false;
}
