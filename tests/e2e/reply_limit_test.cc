// The prompt's reply from redirected input keeps at most 255 bytes of its
// line: the 255th is taken, the 256th and on are read and dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

class RedirectedReplyTest : public ToolRunTest {
 protected:
  RedirectedReplyTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}
};

const std::string kPrompt = "Scenery to decode (no .SC1 !)";

TEST_F(RedirectedReplyTest, ReplyKeeps255Bytes) {
  // A path of 255 bytes whose last bytes name the file: each byte kept or
  // dropped shows in the name of the scenery file the run creates.
  const std::string full = longest_reply_path();
  ASSERT_EQ(full.size(), 255u);
  struct Case {
    const char* name;
    std::string input;
    std::string file;
  };
  const Case cases[] = {
      {"254 bytes", full.substr(0, 254) + "\n", "ab.sc1"},
      {"255 bytes: the last one kept", full + "\n", "abc.sc1"},
      {"256 bytes: the last one dropped", full + "d\n", "abc.sc1"},
      {"a carriage return past the limit", full + "\r\n", "abc.sc1"},
      {"a long line dropped to its end", full + std::string(1000, 'x') + "\n", "abc.sc1"},
      // A carriage return is dropped only right before the line feed.
      {"a lone carriage return is a byte of the reply", "ab\rc\n", "ab\rc.sc1"},
      {"a carriage return before another", "ab\r\r\n", "ab\r.sc1"},
      {"a lone carriage return as the 255th byte", full.substr(0, 254) + "\rx\n", "ab\r.sc1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_dir();

    const ToolResult result = run({}, c.input);

    EXPECT_EQ(result.exit_status, 0) << result.errors;
    EXPECT_EQ(file_names(), std::vector<std::string>{c.file});
    // The reply is echoed as it was kept: the line without the carriage
    // return right before its line feed, at most 255 bytes of it.
    std::string kept = c.input.substr(0, c.input.find('\n'));
    if (!kept.empty() && kept.back() == '\r') kept.pop_back();
    kept.resize(std::min<std::size_t>(kept.size(), 255));
    const std::string echo = kPrompt + kept + "\r\nList of navaids from ";
    EXPECT_EQ(result.output.substr(0, echo.size()), echo);
  }
}

}  // namespace
}  // namespace tarnweld::support
