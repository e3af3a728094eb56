// How the program's own files are read and written, against what a hostile
// or careless hand leaves where they should be: a link or another user's
// file at a temporary's name, a FIFO, a device or a huge file in place of
// the settings or the keys file.

#include "shared/WholeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shared/NetworkKeys.h"
#include "shared/TIniFile.h"
#include "tests/support/FolderTest.h"

namespace {

namespace fs = std::filesystem;

class WholeFileTest : public FolderTest {
 protected:
  WholeFileTest() : FolderTest("whole") {}
};

// What may stand at a name before the program comes to it.
struct TPlanted {
  const char* What;
  std::function<void(const fs::path& At, const fs::path& Victim)> Make;
};

const TPlanted Planted[] = {
    {"a link to another file",
     [](const fs::path& At, const fs::path& Victim) { fs::create_symlink(Victim, At); }},
    {"a link to nowhere",
     [](const fs::path& At, const fs::path& Victim) {
       fs::create_symlink(Victim.string() + ".missing", At);
     }},
    {"a file that another user made first, open to all",
     [](const fs::path& At, const fs::path&) {
       std::ofstream(At) << "planted";
       ::chmod(At.c_str(), 0666);
       if (::geteuid() == 0) {
         EXPECT_EQ(::chown(At.c_str(), 65534, 65534), 0);
       }
     }},
};

// Whatever stands at the name the temporary once had, the new file is
// written under a name of its own: nothing is written through a link, and
// the file in place is a plain file of this user with the mode asked for.
TEST_F(WholeFileTest, ReplacingNeverUsesWhatStandsAtATemporaryName) {
  const fs::path file = Folder / "Ormel.ini";
  const fs::path victim = Folder / "victim";
  for (const TPlanted& planted : Planted) {
    SCOPED_TRACE(planted.What);
    Write(file, "old");
    Write(victim, "precious");
    planted.Make(file.string() + ".tmp", victim);
    ASSERT_EQ(ReplaceWholeFile(file, "new", 0600), 0);
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::exists(victim.string() + ".missing"));
    EXPECT_EQ(Read(file), "new");
    struct stat status {};
    ASSERT_EQ(::lstat(file.c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, ::geteuid());
    fs::remove(file.string() + ".tmp");
  }
  // Nothing but the file and the victim is left: no temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 2);
}

// A FIFO, a device or a huge file where the settings or the keys file
// should be is refused at once, with the file and what is wrong with it;
// the settings file is then never written over.
TEST_F(WholeFileTest, OnlyRegularFilesOfAReasonableSizeAreRead) {
  const fs::path file = Folder / "file.ini";
  const struct {
    const char* What;
    std::function<void()> Make;
    std::string Reason;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "it is not a regular file"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file); },
       "it is not a regular file"},
      {"a folder", [&] { fs::create_directory(file); }, "it is not a regular file"},
      {"a file of many megabytes",
       [&] {
         Write(file, "[Network]\n");
         fs::resize_file(file, MaxSettingsFileBytes + 1);
       },
       "it is larger than "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(file);
    c.Make();
    TIniFile settings;
    settings.Open(file);
    EXPECT_NE(settings.LoadError().find("\"" + file.string() + "\": " + c.Reason),
              std::string::npos)
        << settings.LoadError();
    settings.WriteInteger("Orme", "Left", 1);
    EXPECT_THROW(settings.UpdateFile(), EIniFileError);
    try {
      LoadNetworkKeys(file);
      ADD_FAILURE() << "no error";
    } catch (const ENetworkKeysError& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + file.string() + "\": " + c.Reason),
                std::string::npos)
          << e.what();
    }
  }
  // The keys file has its own, smaller cap.
  fs::remove_all(file);
  Write(file, "[Network]\n");
  fs::resize_file(file, MaxKeysFileBytes + 1);
  EXPECT_THROW(LoadNetworkKeys(file), ENetworkKeysError);
  TIniFile settings;
  settings.Open(file);
  EXPECT_EQ(settings.LoadError(), "");
}

}  // namespace
