// Runs that end before the walk: a section too small, a scenery file that
// does not exist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_sequence.h"
#include "support/scenery_builder.h"
#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class EarlyEndTest : public ToolRunTest {
 protected:
  EarlyEndTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

std::string screen_lines(const std::string& size, const std::string& title) {
  return "List of navaids from KSEA.sc1 ( " + size + " Bytes)\r\n>>> " + title + "\r\n\r\n" +
         std::string(kCreditLine) + "\r\n";
}

// A 9-byte communication record without "AC": its frequency comes from the
// north word's high byte 0x12 (grid_word(21000) is 0x1208) and the east
// word's low byte 0x58 (grid_word(7000) is 0xDB58): 158.12.
SceneryFile nine_byte_section() {
  return {
      .title = "SMALL",
      .section = com_record(
          {.size = 9, .north_word = grid_word(21000), .east_word = grid_word(7000), .range = 463})};
}

TEST_F(EarlyEndTest, SectionOf8BytesEndsAfterTheScreenLines) {
  struct Case {
    const char* name;
    bool earlier_outputs;
  };
  const Case cases[] = {{"no outputs yet", false}, {"outputs of an earlier run", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();
    SceneryFile scenery = nine_byte_section();
    scenery.section_end = 73 + 8 + 1;  // section_size = end - start - 1 = 8
    keep_file("KSEA.sc1", scenery_bytes(scenery));
    if (c.earlier_outputs) {
      keep_file("KSEA.nav", "an earlier listing\r\n");
      keep_file("KSEA.FPD", std::string(300, 'p'));
    }

    const ToolResult result = run({"KSEA"});

    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output, screen_lines("82", title_field("SMALL")));
    if (!c.earlier_outputs) {
      EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
    }
  }
}

TEST_F(EarlyEndTest, SectionOf9BytesIsWalked) {
  keep_file("KSEA.sc1", scenery_bytes(nine_byte_section()));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, screen_lines("82", title_field("SMALL")));
  const std::vector<std::string> lines = crlf_lines(file_bytes("KSEA.nav"));
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[12], "  1   COM     21000.0000    7000.0000    64.0     158.12     ");
  EXPECT_TRUE(has_file("KSEA.FPD"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), "");
}

TEST_F(EarlyEndTest, MissingSceneryFileIsCreatedEmpty) {
  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.output, screen_lines("0", std::string(30, '\0')));
  EXPECT_EQ(file_names(), std::vector<std::string>{"KSEA.sc1"});
  EXPECT_EQ(file_bytes("KSEA.sc1"), "");
}

}  // namespace
}  // namespace tarnweld::support
