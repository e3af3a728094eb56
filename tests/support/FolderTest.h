#pragma once

// A GoogleTest fixture with a folder of its own for each test, made empty
// before and removed after it, named after the test; and whole files
// written and read byte for byte.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class FolderTest : public ::testing::Test {
 protected:
  // Name: the folder's name begins "orme-" Name "-".
  explicit FolderTest(const std::string& Name)
      : Folder(std::filesystem::temp_directory_path() /
               ("orme-" + Name + "-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {}

  void SetUp() override {
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  static void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path Folder;
};
