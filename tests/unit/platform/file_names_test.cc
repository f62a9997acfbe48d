// Finding a path's components ignoring the case of a to z, in a directory
// of the test's own.
#include "platform/file_names.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarnweld {
namespace {

namespace fs = std::filesystem;

class FindCaseInsensitiveTest : public ::testing::Test {
 protected:
  FindCaseInsensitiveTest() {
    std::string pattern = (fs::temp_directory_path() / "tarnweld-names-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~FindCaseInsensitiveTest() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // Makes the files, and the directories their names lead through.
  void make(const std::vector<std::string>& relative_files) const {
    for (const std::string& name : relative_files) {
      const fs::path file = root_ / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << name;
    }
  }

  // The root's path with a slash, to put in front of relative names.
  [[nodiscard]] std::string at(const std::string& relative) const {
    return root_.string() + "/" + relative;
  }

  fs::path root_;
};

TEST_F(FindCaseInsensitiveTest, ComponentsMatchedIgnoringCase) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string asked;
    std::string found;
  };
  const Case cases[] = {
      {"exact name kept", {"KSEA.sc1"}, "KSEA.sc1", "KSEA.sc1"},
      {"lower case on disk", {"ksea.sc1"}, "KSEA.sc1", "ksea.sc1"},
      {"upper case on disk", {"KSEA.SC1"}, "KSEA.sc1", "KSEA.SC1"},
      {"mixed case on disk", {"Ksea.Sc1"}, "KSEA.sc1", "Ksea.Sc1"},
      {"a directory and its file", {"scenery/ksea.sc1"}, "SCENERY/KSEA.sc1", "scenery/ksea.sc1"},
      {"an exact directory, a file in another case",
       {"Scenery/KSEA.SC1"},
       "Scenery/KSEA.sc1",
       "Scenery/KSEA.SC1"},
      {"two directory levels",
       {"Fs/Scenery/ksea.sc1"},
       "FS/SCENERY/KSEA.sc1",
       "Fs/Scenery/ksea.sc1"},
      {"exact case wins", {"ksea.sc1", "KSEA.sc1", "Ksea.SC1"}, "KSEA.sc1", "KSEA.sc1"},
      // Upper-case letters come before lower-case ones in byte order.
      {"first in byte order among others",
       {"kSea.sc1", "ksea.SC1", "KsEa.sc1"},
       "KSEA.sc1",
       "KsEa.sc1"},
      {"first in byte order, directories", {"scenery/a", "sCENERY/b"}, "SCENERY/c", "sCENERY/c"},
      // A file to be created gets the name as formed, in the directory found.
      {"a missing file keeps its name",
       {"scenery/ksea.sc1"},
       "SCENERY/KSEA.FPD",
       "scenery/KSEA.FPD"},
      {"a missing directory keeps the rest", {"ksea.sc1"}, "NODIR/Ksea.sc1", "NODIR/Ksea.sc1"},
      {"only a to z fold", {"ksea_1.sc1"}, "KSEA_1.SC1", "ksea_1.sc1"},
      // 0x40 and 0x60 differ as A and a do, but are no letters.
      {"@ and ` are different", {"`.sc1"}, "@.sc1", "@.sc1"},
      {"[ and { are different", {"{.sc1"}, "[.sc1", "[.sc1"},
      {"bytes above 0x7F do not fold", {"\xC3\xA9.sc1"}, "\xC3\x89.sc1", "\xC3\x89.sc1"},
      {"a longer name is no match", {"ksea.sc10"}, "KSEA.sc1", "KSEA.sc1"},
      {"dot components stay",
       {"scenery/ksea.sc1"},
       "./SCENERY/../SCENERY/KSEA.sc1",
       "./scenery/../scenery/ksea.sc1"},
      {"doubled slashes stay", {"scenery/ksea.sc1"}, "SCENERY//KSEA.sc1", "scenery//ksea.sc1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root_);
    fs::create_directory(root_);
    make(c.files);

    EXPECT_EQ(find_case_insensitive(at(c.asked)), at(c.found));
  }
}

TEST_F(FindCaseInsensitiveTest, RelativePathsFromTheWorkingDirectory) {
  make({"Scenery/ksea.sc1"});
  const fs::path before = fs::current_path();
  fs::current_path(root_);

  const std::string found = find_case_insensitive("SCENERY/KSEA.sc1");
  const std::string missing = find_case_insensitive("KSEA.FPD");
  const std::string empty = find_case_insensitive("");
  fs::current_path(before);

  EXPECT_EQ(found, "Scenery/ksea.sc1");
  EXPECT_EQ(missing, "KSEA.FPD");
  EXPECT_EQ(empty, "");
}

TEST(SameNameIgnoringCase, OnlyLettersAToZFold) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const Case cases[] = {
      {"ksea.sc1", "KSEA.SC1", true},
      {"KsEa", "kSeA", true},
      {"", "", true},
      {"az", "AZ", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"abc", "ab", false},
      {"@", "`", false},
      {"[", "{", false},
      {"\xC3\xA9", "\xC3\x89", false},
      {"a.b", "A.B", true},
      {"a b", "A_B", false},
      {"1", "1", true},
      {"ksea", "ksea ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(same_name_ignoring_case(c.a, c.b), c.same);
    EXPECT_EQ(same_name_ignoring_case(c.b, c.a), c.same);
  }
}

}  // namespace
}  // namespace tarnweld
