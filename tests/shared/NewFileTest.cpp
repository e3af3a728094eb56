// The new file itself, beside every file the program writes: writes at once
// in one folder keep their own temporaries; what stands at a temporary's
// name, or at the final name of a file that must not replace another, is
// never written through; a file system without the exclusive moves still
// places files without replacing any; and what killed writes left is
// removed, nothing else.

#include "shared/NewFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FolderTest.h"

namespace {

namespace fs = std::filesystem;

class NewFileTest : public FolderTest {
 protected:
  NewFileTest() : FolderTest("newfile") {}

  std::set<std::string> Temporaries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder))
      if (entry.path().filename().string().starts_with(TNewFile::TemporaryPrefix))
        names.insert(entry.path().filename());
    return names;
  }
  // The whole new file, Create to PlaceNew (or Replace).
  static int Place(TNewFile& file, const fs::path& target, const std::string& bytes,
                   bool replace = false) {
    if (const int error = file.Create(target.parent_path())) return error;
    if (const int error = file.Write(bytes, 0600)) return error;
    return replace ? file.Replace(target) : file.PlaceNew(target);
  }
};

// A draw of the letters that gives Names in turn, then the last for ever.
std::function<std::string()> Drawing(std::vector<std::string> Names) {
  return [names = std::move(Names), next = std::size_t{0}]() mutable {
    return names[std::min(next++, names.size() - 1)];
  };
}

void ExpectOwnPrivateFile(const fs::path& file) {
  struct stat status {};
  ASSERT_EQ(::lstat(file.c_str(), &status), 0) << file;
  EXPECT_TRUE(S_ISREG(status.st_mode)) << file;
  EXPECT_EQ(status.st_mode & 07777, 0600u) << file;
  EXPECT_EQ(status.st_uid, ::geteuid()) << file;
}

// Two files written at the same time in one folder (the settings and the
// contact list, two received files), steps interleaved: each has its own
// temporary, and each target ends with its own whole contents.
TEST_F(NewFileTest, WritesAtOnceKeepTheirOwnTemporaries) {
  const std::string first(100000, 'a'), second = "bb";
  TNewFile one, two;
  ASSERT_EQ(one.Create(Folder), 0);
  ASSERT_EQ(two.Create(Folder), 0);
  EXPECT_EQ(Temporaries().size(), 2u);
  ASSERT_EQ(one.Write(first, 0600), 0);
  ASSERT_EQ(two.Write(second, 0600), 0);
  ASSERT_EQ(one.Replace(Folder / "Ormel.ini"), 0);
  ASSERT_EQ(two.PlaceNew(Folder / "received.bin"), 0);
  EXPECT_EQ(Read(Folder / "Ormel.ini"), first);
  EXPECT_EQ(Read(Folder / "received.bin"), second);
  EXPECT_TRUE(Temporaries().empty());
}

// Whatever stands at a name the draw gives (a link to a file, a link to
// nowhere, a file another user made first and opened to all, a FIFO, a
// folder) is left as it is, and another name is drawn: nothing is written
// through, nothing made at a link's end, and the file in place is this
// user's with the mode asked for.
TEST_F(NewFileTest, WhatStandsAtADrawnNameIsNeverUsed) {
  const fs::path victim = Folder / "victim";
  Write(victim, "precious");
  const auto at = [this](const std::string& letters) {
    return Folder / (std::string(TNewFile::TemporaryPrefix) + letters);
  };
  fs::create_symlink(victim, at("Linked"));
  fs::create_symlink(Folder / "missing", at("Dangle"));
  Write(at("Others"), "planted");
  ::chmod(at("Others").c_str(), 0666);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(at("Others").c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::mkfifo(at("FIFO00").c_str(), 0600), 0);
  fs::create_directory(at("Folder"));

  for (const bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replacing" : "placed new");
    const fs::path target = Folder / (replace ? "Ormel.ini" : "received.bin");
    TNewFile file(
        {.DrawLetters = Drawing({"Linked", "Dangle", "Others", "FIFO00", "Folder", "Free00"})});
    ASSERT_EQ(Place(file, target, "new", replace), 0);
    EXPECT_EQ(Read(target), "new");
    ExpectOwnPrivateFile(target);
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::exists(Folder / "missing"));
    EXPECT_EQ(Read(at("Others")), "planted");
    struct stat others {};
    ASSERT_EQ(::stat(at("Others").c_str(), &others), 0);
    EXPECT_EQ(others.st_mode & 07777, 0666u);
    EXPECT_TRUE(fs::is_symlink(at("Linked")));
    EXPECT_TRUE(fs::is_fifo(at("FIFO00")));
    EXPECT_TRUE(fs::is_directory(at("Folder")));
    EXPECT_FALSE(fs::exists(at("Free00")));  // moved into place
  }

  // With every name taken the file is refused, within a bound.
  TNewFile blocked({.DrawLetters = Drawing({"Linked"})});
  EXPECT_EQ(blocked.Create(Folder), EEXIST);
  EXPECT_EQ(Read(victim), "precious");
}

// A file system with neither an exclusive rename nor hard links (a FAT or
// exFAT stick through FUSE, a CIFS share without unix extensions), as each
// says so: a new file still lands under its name, never over an existing
// file nor through a link there, and leaves no temporary.
TEST_F(NewFileTest, PlacedNewWithoutTheExclusiveMoves) {
  const struct {
    int Rename, Link;
  } cases[] = {{EINVAL, EPERM}, {ENOSYS, ENOSYS}, {EINVAL, EOPNOTSUPP}, {EPERM, EINVAL}};
  const fs::path victim = Folder / "victim";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rename) + ", " + std::to_string(c.Link));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Write(victim, "precious");
    fs::create_symlink(victim, Folder / "link.bin");
    const TNewFile::TSystem without{
        .MoveNoReplace = [&c](const std::string&, const std::string&) { return c.Rename; },
        .Link = [&c](const std::string&, const std::string&) { return c.Link; }};
    TNewFile first(without), second(without), linked(without);
    ASSERT_EQ(Place(first, Folder / "a.bin", "one"), 0);
    EXPECT_EQ(Place(second, Folder / "a.bin", "two"), EEXIST);
    EXPECT_EQ(second.PlaceNew(Folder / "a (1).bin"), 0);
    EXPECT_EQ(Place(linked, Folder / "link.bin", "three"), EEXIST);
    EXPECT_EQ(Read(Folder / "a.bin"), "one");
    EXPECT_EQ(Read(Folder / "a (1).bin"), "two");
    ExpectOwnPrivateFile(Folder / "a.bin");
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_EQ(Temporaries().size(), 1u);  // the one whose names were all taken, until it goes
  }
  EXPECT_TRUE(Temporaries().empty());
}

// A move that fails for another reason is told as it is, and leaves
// nothing under the final name: neither the exclusive rename's failure
// (no other way is tried) nor the last move's after its name was taken.
TEST_F(NewFileTest, AFailedPlacementLeavesNothing) {
  int links = 0;
  TNewFile refused({.MoveNoReplace = [](const std::string&, const std::string&) { return EACCES; },
                    .Link =
                        [&links](const std::string&, const std::string&) {
                          ++links;
                          return 0;
                        }});
  EXPECT_EQ(Place(refused, Folder / "a.bin", "one"), EACCES);
  EXPECT_EQ(links, 0);

  TNewFile broken({.MoveNoReplace = [](const std::string&, const std::string&) { return EINVAL; },
                   .Link = [](const std::string&, const std::string&) { return EPERM; },
                   .Move = [](const std::string&, const std::string&) { return EIO; }});
  EXPECT_EQ(Place(broken, Folder / "b.bin", "two"), EIO);
  EXPECT_FALSE(fs::exists(fs::symlink_status(Folder / "a.bin")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(Folder / "b.bin")));
}

// Only files and links of the temporary's exact name are removed, a link
// without its end; a folder, a FIFO and every other name stay.
TEST_F(NewFileTest, LeftoversAreTheTemporariesOnly) {
  const fs::path victim = Folder / "victim";
  Write(victim, "precious");
  const std::string prefix(TNewFile::TemporaryPrefix);
  const std::vector<std::string> removed = {prefix + "Ab12Cd", prefix + "XyZ987",
                                            prefix + "Gone00"};
  Write(Folder / removed[0], std::string(4096, 'x'));
  fs::create_symlink(victim, Folder / removed[1]);
  fs::create_symlink(Folder / "missing", Folder / removed[2]);
  const std::vector<std::string> kept = {prefix + "Ab12C",
                                         prefix + "Ab12Cde",
                                         prefix + "Ab_2Cd",
                                         prefix + "Ab12Cd.bak",
                                         prefix.substr(1) + "Ab12Cd",
                                         "Ormel.ini",
                                         "victim"};
  for (const std::string& name : kept)
    if (name != "victim") Write(Folder / name, name);
  fs::create_directory(Folder / (prefix + "Dir000"));
  ASSERT_EQ(::mkfifo((Folder / (prefix + "FIFO00")).c_str(), 0600), 0);

  TNewFile::RemoveLeftovers(Folder);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(Folder)) left.insert(entry.path().filename());
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({prefix + "Dir000", prefix + "FIFO00"});
  EXPECT_EQ(left, expected);
  EXPECT_EQ(Read(victim), "precious");
  // The names the program draws are of that pattern.
  EXPECT_TRUE(TNewFile::IsTemporaryName(prefix + TNewFile::RandomLetters()));
}

}  // namespace
