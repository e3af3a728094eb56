#pragma once

// A file written whole under a temporary name beside its final one and
// moved there only once complete, so that a crash or a full disk leaves
// either the old file or the new one, never half of one. Every file the
// program writes goes this way (the settings file, the contact list, the
// message logs, received files).
//
// The temporary's name is drawn at random and the file made by exclusive
// creation, never followed when something already stands there: a link
// planted beside the target, or a file another user made first, can
// neither be written through nor become the target, and another name is
// drawn. The file gets its mode before it is moved, so it is never
// readable by others under its final name, and both the file and its
// folder are synced, so the new name survives a power cut. A temporary
// left by a killed run is never used again; the program's start removes
// those of its own folders (RemoveLeftovers) once no other instance can be
// writing them. Every step returns 0 or the system's error number.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class TNewFile {
 public:
  // A temporary's name is this prefix and NameLetters ASCII letters or
  // digits; nothing else the program writes is named so.
  static constexpr std::string_view TemporaryPrefix = ".orme-new-";
  static constexpr std::size_t NameLetters = 6;

  // The system's own draw of a temporary's letters (at random), and its
  // moves to the final name, each giving 0 or the error number: a rename
  // that keeps an existing file, a hard link, a rename that replaces.
  static std::string RandomLetters();
  static int SystemMoveNoReplace(const std::string& From, const std::string& To);
  static int SystemLink(const std::string& From, const std::string& To);
  static int SystemMove(const std::string& From, const std::string& To);

  // What a test may put in place of the system's own.
  struct TSystem {
    std::function<std::string()> DrawLetters = RandomLetters;
    std::function<int(const std::string& From, const std::string& To)> MoveNoReplace =
        SystemMoveNoReplace;
    std::function<int(const std::string& From, const std::string& To)> Link = SystemLink;
    std::function<int(const std::string& From, const std::string& To)> Move = SystemMove;
  };

  TNewFile() = default;
  explicit TNewFile(TSystem System) : System_(std::move(System)) {}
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
  // temporary stays for another name. Where the file system has neither an
  // exclusive rename nor hard links, the name is first taken by an empty
  // file made exclusively, which the file then replaces.
  int PlaceNew(const std::filesystem::path& File);

  // Whether Name (without a folder) is a temporary's.
  static bool IsTemporaryName(std::string_view Name);
  // Removes from Folder what killed writes left there: entries of a
  // temporary's name that are files or links (a link is removed, never
  // followed). Only for a folder no running writer can be using.
  static void RemoveLeftovers(const std::filesystem::path& Folder);

 private:
  // The moves of PlaceNew for a file system without an exclusive rename.
  int LinkInPlace(const std::string& File);
  int MoveOverReserved(const std::string& File);
  // Syncs the folder after a move; the new file is in place whatever the
  // outcome, so a failure here is not reported.
  void SyncFolder() const;

  TSystem System_;
  std::filesystem::path Folder_;
  std::string Path_;  // the temporary; empty once moved or never made
  int Fd_ = -1;
};
