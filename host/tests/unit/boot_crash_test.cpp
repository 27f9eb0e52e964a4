/*
 * Pins down how a loop of crashed starts is told from launch times kept in a small JSON array. One
 * launch is judged on the entries already stored, then adds its own time, so three entries less
 * than 60 seconds old make the next launch a loop. Entries 300 seconds old or more, and those
 * ahead of the clock, go at the next recording. The cases share a fixed clock and give each run
 * its own temporary folder, so the state passes from call to call only through the file.
 */
#include "lib/boot_crash.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_platform.hpp"
#include "lib/json_file.hpp"

namespace tv {
namespace {

constexpr std::uint64_t kNow = 1'800'000'000;

// The text in `after` is compared byte for byte, so it also fixes the compact form without spaces
// in which the list is written back.
struct GuardCase {
  const char* name;
  std::optional<std::string> file;  // nullopt: no file
  bool verdict;
  std::string after;  // file content after recording
};

// Gives the decimal text of a time `delta` seconds from kNow: n(-59) is "1799999941". The cast to
// signed comes first so that a negative delta is added as such.
std::string n(std::int64_t delta) {
  return std::to_string(static_cast<std::int64_t>(kNow) + delta);
}

class GuardTable : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardTable, TestThenRecord) {
  const auto& c = GetParam();
  testing::TempDir dir;
  const auto file = boot_crash::file_in(dir.path());
  ASSERT_TRUE(file);
  if (c.file) {
    // An ofstream creates no folders, and the file sits one level below the temporary folder.
    std::filesystem::create_directories(file->parent_path());
    std::ofstream(*file) << *c.file;
  }
  // The test has to come before the recording, which rewrites the file: with two recent entries, a
  // test made afterwards would count three and answer true.
  EXPECT_EQ(boot_crash::crash_loop_test(file, kNow), c.verdict);
  EXPECT_EQ(boot_crash::record_launch(file, kNow), c.verdict);  // the same verdict, from its own read
  EXPECT_EQ(read_text(*file).value_or("<missing>"), c.after);
}

// The limits are strict: an entry aged 59 s counts and one aged 60 s does not, though it stays in
// the file; 299 s is kept and 300 s dropped. One entry that is not a whole non-negative number
// voids the entire list: "string_entry" still holds three recent times, yet the verdict is false
// and only the new launch remains.
INSTANTIATE_TEST_SUITE_P(
    BootCrash, GuardTable,
    ::testing::Values(
        GuardCase{"no_file", std::nullopt, false, "[" + n(0) + "]"},
        GuardCase{"three_within_59s", "[" + n(-59) + "," + n(-30) + "," + n(-1) + "]", true,
                  "[" + n(-59) + "," + n(-30) + "," + n(-1) + "," + n(0) + "]"},
        GuardCase{"oldest_at_60s_does_not_count", "[" + n(-60) + "," + n(-30) + "," + n(-1) + "]", false,
                  "[" + n(-60) + "," + n(-30) + "," + n(-1) + "," + n(0) + "]"},
        GuardCase{"retention_drops_old",
                  "[" + n(-400) + "," + n(-350) + "," + n(-301) + "," + n(-300) + "," + n(-10) + "," + n(-5) + "]",
                  false, "[" + n(-10) + "," + n(-5) + "," + n(0) + "]"},
        GuardCase{"kept_at_299s", "[" + n(-299) + "]", false, "[" + n(-299) + "," + n(0) + "]"},
        GuardCase{"future_entry_ignored_and_dropped", "[" + n(3600) + "," + n(-2) + "," + n(-1) + "]", false,
                  "[" + n(-2) + "," + n(-1) + "," + n(0) + "]"},
        GuardCase{"json_object", R"({"a":1})", false, "[" + n(0) + "]"},
        GuardCase{"fraction", "[" + n(-1) + ".5," + n(-2) + "," + n(-3) + "]", false, "[" + n(0) + "]"},
        GuardCase{"negative", "[-1," + n(-2) + "," + n(-3) + "]", false, "[" + n(0) + "]"},
        GuardCase{"string_entry", "[\"x\"," + n(-2) + "," + n(-3) + "," + n(-4) + "]", false, "[" + n(0) + "]"},
        GuardCase{"garbage_text", "not json at all", false, "[" + n(0) + "]"},
        GuardCase{"empty_file", "", false, "[" + n(0) + "]"},
        GuardCase{"pretty_spaces_read", "[ " + n(-3) + " ,\n " + n(-2) + ", " + n(-1) + " ]", true,
                  "[" + n(-3) + "," + n(-2) + "," + n(-1) + "," + n(0) + "]"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(BootCrash, NoRoamingFolderMeansNoVerdictAndNoFile) {
  testing::TempDir dir;
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // nothing may land in the working folder either
  EXPECT_FALSE(boot_crash::file_in(std::nullopt));
  EXPECT_FALSE(boot_crash::crash_loop_test(std::nullopt, kNow));
  EXPECT_FALSE(boot_crash::record_launch(std::nullopt, kNow));
  boot_crash::clear(std::nullopt);
  // Put back before `dir` goes out of scope, so that later tests don't run from a temporary
  // folder. The checks above are EXPECT, not ASSERT, so a failed one still reaches this line.
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(BootCrash, FileLivesUnderTunevaraInRoamingFolder) {
  EXPECT_EQ(*boot_crash::file_in(std::filesystem::path("/r")), std::filesystem::path("/r/tunevara/.boot_crashes.json"));
}

TEST(BootCrash, UnsignedDifferenceOnTinyClock) {
  // A clock near zero must not underflow into counting future entries.
  EXPECT_FALSE(boot_crash::is_loop({5, 6, 7}, 0));
  // All three entries are 59 seconds old, the last age that counts; equal times count separately.
  EXPECT_TRUE(boot_crash::is_loop({0, 0, 0}, 59));
}

TEST(BootCrash, FourthLaunchSeesLoopOfThreeBefore) {
  testing::TempDir dir;
  const auto file = boot_crash::file_in(dir.path());
  // Launches at 0, 10 and 20 s see zero, one and two earlier entries, so none is a loop. At 30 s
  // the stored ages are 30, 20 and 10, which makes three.
  for (std::uint64_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(boot_crash::crash_loop_test(file, kNow + i * 10)) << i;
    EXPECT_FALSE(boot_crash::record_launch(file, kNow + i * 10)) << i;
  }
  EXPECT_TRUE(boot_crash::crash_loop_test(file, kNow + 30));
  EXPECT_TRUE(boot_crash::record_launch(file, kNow + 30));  // the fourth launch's own verdict
  boot_crash::clear(file);
  EXPECT_FALSE(std::filesystem::exists(*file));
  EXPECT_FALSE(boot_crash::crash_loop_test(file, kNow + 30));
}

TEST(BootCrash, UnwritableFolderIsSilent) {
  testing::TempDir dir;
  // A regular file where the folder should be: creating the folder fails.
  std::ofstream(dir.path() / "tunevara") << "x";
  const auto file = boot_crash::file_in(dir.path());
  // Four rounds, because had the writes worked, the fourth would have found three entries of age 0
  // and returned true.
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(boot_crash::record_launch(file, kNow));
  EXPECT_FALSE(boot_crash::crash_loop_test(file, kNow));
  EXPECT_FALSE(std::filesystem::exists(*file));
}

TEST(BootCrash, ClearDeletesTheFileAndToleratesAMissingOne) {
  testing::TempDir dir;
  const auto file = boot_crash::file_in(dir.path());
  EXPECT_FALSE(boot_crash::record_launch(file, kNow));
  ASSERT_TRUE(std::filesystem::exists(*file));
  boot_crash::clear(file);
  EXPECT_FALSE(std::filesystem::exists(*file));
  boot_crash::clear(file);  // already gone: still no error, and nothing is created
  EXPECT_FALSE(std::filesystem::exists(*file));
}

}  // namespace
}  // namespace tv
