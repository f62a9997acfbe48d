// The worked examples of doc/sc1-navaids.md, checked against the tool: each
// example's bytes are built from the document's hex, the tool is run on
// them, and its output must be the lines the document shows. The document
// is read from the source tree, so that an edit of it is checked as it is.
//
// An example in the document is an HTML comment "<!-- example: NAME -->",
// then a fenced block of hex rows ("0010  00 60 9A 13": the row's offset,
// then its bytes), then a fenced block of the output lines. The output block
// shows the lines without their trailing blanks.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

const std::filesystem::path kDocument =
    std::filesystem::path(TARNWELD_SOURCE_DIR) / "doc" / "sc1-navaids.md";

struct DocExample {
  std::string bytes;
  std::vector<std::string> lines;
};

std::string without_trailing_blanks(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

// The bytes of a hex block; a row whose offset is not the number of bytes
// before it, or a token that is not two hex digits, fails the test.
std::string hex_block_bytes(const std::vector<std::string>& rows) {
  std::string bytes;
  for (const std::string& row : rows) {
    std::istringstream tokens(row);
    std::string offset;
    tokens >> offset;
    EXPECT_EQ(offset.size(), 4u) << "row without a 4-digit offset: " << row;
    EXPECT_EQ(std::stoul(offset, nullptr, 16), bytes.size()) << "row at a wrong offset: " << row;
    std::string token;
    while (tokens >> token) {
      EXPECT_TRUE(token.size() == 2 &&
                  token.find_first_not_of("0123456789ABCDEF") == std::string::npos)
          << "not a byte: " << token << " in " << row;
      bytes += static_cast<char>(std::stoul(token, nullptr, 16));
    }
  }
  return bytes;
}

// Every example of the document, by name.
std::map<std::string, DocExample> document_examples() {
  std::ifstream in(kDocument, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << kDocument;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  // The lines of the fenced block that opens at or after `i`; `i` is left
  // behind the block.
  auto next_block = [&lines](std::size_t& i) {
    std::vector<std::string> block;
    while (i < lines.size() && !lines[i].starts_with("```")) ++i;
    for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) block.push_back(lines[i]);
    EXPECT_LT(i, lines.size()) << "a fenced block of the document does not end";
    ++i;
    return block;
  };

  const std::string_view opening = "<!-- example: ";
  const std::string_view closing = " -->";
  std::map<std::string, DocExample> examples;
  for (std::size_t i = 0; i < lines.size();) {
    const std::string_view line = lines[i++];
    if (!line.starts_with(opening) || !line.ends_with(closing)) continue;
    const std::string name(
        line.substr(opening.size(), line.size() - opening.size() - closing.size()));
    DocExample example;
    example.bytes = hex_block_bytes(next_block(i));
    example.lines = next_block(i);
    EXPECT_TRUE(examples.emplace(name, example).second) << "two examples named " << name;
  }
  return examples;
}

class FormatDocTest : public ToolRunTest {
 protected:
  FormatDocTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

// What each example is: "file" is a whole scenery file and shows the
// listing's first lines; "... planner" is a section and shows the start of
// its planner record; every other example is a section of one record and
// shows the record's listing line.
TEST_F(FormatDocTest, EveryExampleIsWhatTheToolMakesOfItsBytes) {
  const std::map<std::string, DocExample> examples = document_examples();
  const std::set<std::string> required = {"file",           "ndb",           "vor",          "ils",
                                          "outer marker",   "middle marker", "inner marker", "com",
                                          "com without ac", "ndb planner"};
  for (const std::string& name : required) {
    EXPECT_TRUE(examples.contains(name)) << "the document has no example \"" << name << "\"";
  }

  for (const auto& [name, example] : examples) {
    SCOPED_TRACE("example \"" + name + "\"");
    ASSERT_FALSE(example.bytes.empty());
    ASSERT_FALSE(example.lines.empty());
    const bool whole_file = name == "file";
    keep_file("KSEA.sc1", whole_file ? example.bytes : scenery_bytes({.section = example.bytes}));
    const ToolResult result = run({"KSEA"});
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::vector<std::string> listing = crlf_lines(file_bytes("KSEA.nav"));

    if (whole_file) {
      // The heading's first lines as shown; the section is the NDB example's
      // record, so the last line is that example's.
      ASSERT_EQ(listing.size(), 13u);
      ASSERT_LE(example.lines.size(), 12u);
      for (std::size_t k = 0; k < example.lines.size(); ++k) {
        EXPECT_EQ(without_trailing_blanks(listing[k]), example.lines[k])
            << "listing line " << k + 1;
      }
      if (examples.contains("ndb")) {
        EXPECT_EQ(without_trailing_blanks(listing[12]), examples.at("ndb").lines.at(0));
      }
    } else if (name.ends_with(" planner")) {
      ASSERT_EQ(example.lines.size(), 1u);
      const std::string planner = file_bytes("KSEA.FPD");
      ASSERT_EQ(planner.size(), 300u);
      EXPECT_EQ(without_trailing_blanks(planner), example.lines[0]);
    } else {
      // The heading's 12 lines, then the record's line and nothing more.
      ASSERT_EQ(example.lines.size(), 1u);
      ASSERT_EQ(listing.size(), 13u);
      EXPECT_EQ(without_trailing_blanks(listing[12]), example.lines[0]);
      EXPECT_EQ(listing[12].size(), listing[12].substr(6, 3) == "ILS" ? 75u : 61u);
    }
    clear_dir();
  }
}

}  // namespace
}  // namespace tarnweld::support
