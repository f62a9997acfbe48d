// The example scenery shipped in examples/: made by its generator, and
// listed and planned as the golden files in tests/golden/ say.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/tool_run.h"

namespace tarnweld::support {
namespace {

const std::filesystem::path kSourceDir = TARNWELD_SOURCE_DIR;
const std::filesystem::path kExample = kSourceDir / "examples" / "KSEA.sc1";

class ExampleSceneryTest : public ToolRunTest {
 protected:
  ExampleSceneryTest() : ToolRunTest(TARNWELD_EXECUTABLE) {}

  // The shipped file's bytes; the test fails when it cannot be read.
  static std::string source_file(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_file_bytes(path);
    EXPECT_TRUE(bytes.has_value()) << "cannot read " << path;
    return bytes.value_or(std::string());
  }
};

TEST_F(ExampleSceneryTest, GeneratorWritesTheShippedFile) {
#ifdef TARNWELD_EXAMPLE_GENERATOR
  const ToolResult made = run_program_in(TARNWELD_EXAMPLE_GENERATOR, dir(), {"KSEA.sc1"});
  ASSERT_EQ(made.exit_status, 0) << made.errors;
  const std::string shipped = source_file(kExample);
  EXPECT_FALSE(shipped.empty());
  EXPECT_TRUE(file_bytes("KSEA.sc1") == shipped)
      << "examples/KSEA.sc1 is not what tests/tools/make_example_scenery writes";
#else
  FAIL() << "TARNWELD_EXAMPLE_GENERATOR is not defined: the generator is not built";
#endif
}

TEST_F(ExampleSceneryTest, ListingAndPlannerMatchTheGoldenFiles) {
  keep_file("KSEA.sc1", source_file(kExample));

  const ToolResult result = run({"KSEA"});

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(file_bytes("KSEA.nav"), source_file(kSourceDir / "tests" / "golden" / "KSEA.nav"));
  EXPECT_EQ(file_bytes("KSEA.FPD"), source_file(kSourceDir / "tests" / "golden" / "KSEA.FPD"));
}

}  // namespace
}  // namespace tarnweld::support
