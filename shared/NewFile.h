#pragma once

// A file written whole under a temporary name beside its final one and
// moved there only once complete, so that a crash or a full disk leaves
// either the old file or the new one, never half of one. Every file the
// program writes goes this way (the settings file, the contact list, the
// message logs, received files).
//
// The temporary name is unique and made by exclusive creation, never
// followed when something already stands there: a link planted beside the
// target, or a file another user made first, can neither be written
// through nor become the target. A temporary left by a killed run is
// simply never used again. The file gets its mode before it is moved, so
// it is never readable by others under its final name, and both the file
// and its folder are synced, so the new name survives a power cut. Every
// step returns 0 or the system's error number.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

class TNewFile {
 public:
  // The temporary's name in the target's folder begins with this.
  static constexpr std::string_view TemporaryPrefix = ".orme-new-";

  TNewFile() = default;
  // Removes the temporary unless it was moved into place.
  ~TNewFile();
  TNewFile(const TNewFile&) = delete;
  TNewFile& operator=(const TNewFile&) = delete;

  // Makes the empty temporary in Folder (the current folder when empty),
  // readable and writable by its owner only. The steps come in this
  // order, each once: Create, Write, then Replace or PlaceNew (which may be
  // tried again under other names while it gives EEXIST).
  int Create(const std::filesystem::path& Folder);
  // Writes all of Bytes, gives the file Mode, syncs and closes it.
  int Write(std::string_view Bytes, mode_t Mode);
  // Moves the file to File, replacing what is there (a link there is
  // replaced, not followed).
  int Replace(const std::filesystem::path& File);
  // Moves the file to File unless that name is taken: EEXIST then, and the
  // temporary stays for another name.
  int PlaceNew(const std::filesystem::path& File);

 private:
  // Syncs the folder after a move; the new file is in place whatever the
  // outcome, so a failure here is not reported.
  void SyncFolder() const;

  std::filesystem::path Folder_;
  std::string Path_;  // the temporary; empty once moved or never made
  int Fd_ = -1;
};
