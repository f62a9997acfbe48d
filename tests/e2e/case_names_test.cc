// File names found ignoring case: a scenery file named in any case is
// found, an output file is created with the name as the run formed it, and
// an existing output whose name differs only in case is the one replaced.
// What the run shows and writes keeps the names as formed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tmpfs.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBaseNameOffset = 28;
constexpr std::size_t kBaseNameWidth = 8;

std::string one_ndb_scenery(const std::string& title) {
  return scenery_bytes(
      {.title = title,
       .section = radio_beacon_record({.range = 25, .bcd_low = 0x50, .bcd_high = 0x03})});
}

std::string screen_lines(const std::string& scenery_name, std::size_t size,
                         const std::string& title) {
  return "List of navaids from " + scenery_name + " ( " + std::to_string(size) + " Bytes)\r\n>>> " +
         title_field(title) + "\r\n\r\n" + std::string(kCreditLine) + "\r\n";
}

std::vector<std::string> names_in(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class CaseNamesTest : public ToolRunTest {
 protected:
  CaseNamesTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

TEST_F(CaseNamesTest, SceneryFoundWhateverItsCase) {
  struct Case {
    const char* name;
    std::string stored;  // the scenery file's name on disk
    std::vector<std::string> arguments;
    std::string reply;  // typed at the prompt when there are no arguments
    std::string base_name;
  };
  const Case cases[] = {
      {"lower case", "ksea.sc1", {"ksea"}, "", "KSEA"},
      {"upper-case suffix", "KSEA.SC1", {"ksea"}, "", "KSEA"},
      {"mixed case", "Ksea.Sc1", {"ksea"}, "", "KSEA"},
      // The prompt keeps the reply's case; the outputs get it too.
      {"a reply in mixed case", "ksea.SC1", {}, "kSeA\n", "kSeA"},
  };
  const std::string scenery = one_ndb_scenery("ANY CASE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    keep_file(c.stored, scenery);

    const ToolResult result = run(c.arguments, c.reply);

    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string scenery_name = c.base_name + ".sc1";
    // The file's real size shows that it was found, not created empty.
    const std::string prompted =
        c.arguments.empty() ? "Scenery to decode (no .SC1 !)" + c.base_name + "\r\n" : "";
    EXPECT_EQ(result.output, prompted + screen_lines(scenery_name, scenery.size(), "ANY CASE"));
    std::vector<std::string> expected{c.stored, c.base_name + ".FPD", c.base_name + ".nav"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(file_names(), expected);
    EXPECT_EQ(file_bytes(c.base_name + ".nav")
                  .substr(0, std::string("Navaids of Scenery KSEA.SC1 ").size()),
              "Navaids of Scenery KSEA.SC1 ");
    const std::string planner = file_bytes(c.base_name + ".FPD");
    ASSERT_EQ(planner.size(), 300u);
    EXPECT_EQ(planner.substr(kBaseNameOffset, kBaseNameWidth),
              c.base_name + std::string(kBaseNameWidth - c.base_name.size(), ' '));
  }
}

TEST_F(CaseNamesTest, DirectoryFoundWhateverItsCase) {
  struct Case {
    std::string directory;
    std::string stored;
  };
  const Case cases[] = {{"scenery", "ksea.sc1"}, {"Scenery", "KSEA.SC1"}};
  const std::string scenery = one_ndb_scenery("IN A DIRECTORY");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory + "/" + c.stored);
    clear_dir();
    fs::create_directory(path(c.directory));
    keep_file(c.directory + "/" + c.stored, scenery);

    const ToolResult result = run({"scenery/ksea"});

    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output, screen_lines("SCENERY/KSEA.sc1", scenery.size(), "IN A DIRECTORY"));
    // The outputs go beside the scenery file, named as formed.
    EXPECT_EQ(file_names(), std::vector<std::string>{c.directory});
    std::vector<std::string> expected{c.stored, "KSEA.FPD", "KSEA.nav"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(path(c.directory)), expected);
    const std::string listing = file_bytes(c.directory + "/KSEA.nav");
    EXPECT_EQ(listing.substr(0, std::string("Navaids of Scenery SCENERY/KSEA.SC1 ").size()),
              "Navaids of Scenery SCENERY/KSEA.SC1 ");
  }
}

TEST_F(CaseNamesTest, ExactCaseWinsOverOtherCases) {
  keep_file("ksea.sc1", one_ndb_scenery("LOWER"));
  keep_file("KSEA.sc1", one_ndb_scenery("EXACT"));
  keep_file("Ksea.SC1", one_ndb_scenery("MIXED"));

  const ToolResult result = run({"ksea"});

  ASSERT_EQ(result.exit_status, 0);
  EXPECT_NE(result.output.find(">>> " + title_field("EXACT")), std::string::npos) << result.output;
}

TEST_F(CaseNamesTest, FirstInByteOrderAmongOtherCases) {
  // Upper-case letters come before lower-case ones in byte order, so
  // "KsEa.sc1" comes before the others. The files are made in two orders,
  // so that the folder's own order does not decide: a look-up that takes the
  // first match in the folder's order (the system's own, on Windows) takes
  // another in one of them where the folder lists names in the order they
  // were made, as a memory file system does. One is mounted over a folder
  // where this test may mount; elsewhere the folder is in TMPDIR, and six
  // names make it unlikely that a folder listed in an order of its own (a
  // hash of the names) lists the first in byte order first in both.
  const std::string first = "KsEa.sc1";
  std::vector<std::string> made_last = {"kSea.sc1", "ksea.SC1", "ksEA.sc1",
                                        "kSEa.Sc1", "ksEa.SC1", first};
  ASSERT_EQ(*std::min_element(made_last.begin(), made_last.end()), first);
  const std::vector<std::string> made_first(made_last.rbegin(), made_last.rend());
  fs::create_directory(path("scenery"));
  const Tmpfs memory(path("scenery"), "size=1m");
  bool folder_order_differs = false;
  for (const std::vector<std::string>& order : {made_last, made_first}) {
    SCOPED_TRACE(order.front());
    for (const auto& entry : fs::directory_iterator(path("scenery"))) fs::remove(entry.path());
    for (const std::string& name : order) write_file(path("scenery") / name, one_ndb_scenery(name));
    folder_order_differs |= fs::directory_iterator(path("scenery"))->path().filename() != first;

    const ToolResult result = run({"scenery/ksea"});

    ASSERT_EQ(result.exit_status, 0);
    EXPECT_NE(result.output.find(">>> " + title_field(first)), std::string::npos) << result.output;
  }
  if (!folder_order_differs) {
    GTEST_SKIP() << "this folder lists " << first << " first whichever order the files are made "
                 << "in, so a look-up in the folder's order would pass too: run with TMPDIR on a "
                 << "tmpfs, or as root, who mounts one";
  }
}

TEST_F(CaseNamesTest, OutputNamedInAnotherCaseIsReplaced) {
  struct Case {
    std::string listing;
    std::string planner;
  };
  const Case cases[] = {{"ksea.nav", "ksea.fpd"}, {"KSEA.NAV", "Ksea.Fpd"}};
  const std::string scenery = one_ndb_scenery("REPLACED");
  // What a run writes where no output exists yet.
  keep_file("ksea.sc1", scenery);
  ASSERT_EQ(run({"ksea"}).exit_status, 0);
  const std::string listing = file_bytes("KSEA.nav");
  const std::string planner = file_bytes("KSEA.FPD");
  ASSERT_EQ(planner.size(), 300u);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.listing);
    clear_dir();
    keep_file("ksea.sc1", scenery);
    // Longer than what the run writes, so that a file not emptied shows.
    put_file(c.listing, std::string(5000, 'L'));
    put_file(c.planner, std::string(5000, 'P'));

    const ToolResult result = run({"ksea"});

    ASSERT_EQ(result.exit_status, 0);
    std::vector<std::string> expected{"ksea.sc1", c.listing, c.planner};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(file_names(), expected) << "no second file of the same name";
    EXPECT_EQ(file_bytes(c.listing), listing);
    EXPECT_EQ(file_bytes(c.planner), planner);
  }
}

}  // namespace
}  // namespace tarnweld::support
