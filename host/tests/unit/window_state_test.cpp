#include "lib/window_state.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_platform.hpp"

namespace tv {
namespace {

TEST(WindowState, SaveThenRestoreShowsAWindowThatWasVisible) {
  testing::TempDir dir;
  const auto file = dir.path() / "config" / window_state::kFileName;
  testing::FakeWindow before;
  before.visible = true;
  before.placement = {1000, 700, 30, 40, true, true, true, false};
  ASSERT_TRUE(window_state::save(file, "main", before.state()));

  testing::FakeWindow after;
  ASSERT_TRUE(window_state::restore(after, file));
  EXPECT_EQ(after.placement.width, 1000);
  EXPECT_EQ(after.placement.x, 30);
  EXPECT_TRUE(after.placement.maximized);
  EXPECT_TRUE(after.visible);
  EXPECT_EQ(after.calls, (std::vector<std::string>{"show", "focus"}));
}

TEST(WindowState, HiddenAtExitStaysHidden) {
  testing::TempDir dir;
  const auto file = dir.path() / window_state::kFileName;
  testing::FakeWindow before;
  before.visible = false;
  window_state::save(file, "main", before.state());
  testing::FakeWindow after;
  window_state::restore(after, file);
  EXPECT_TRUE(after.applied);
  EXPECT_FALSE(after.visible);
  EXPECT_TRUE(after.calls.empty());
}

TEST(WindowState, MalformedOrForeignFilesAreIgnored) {
  testing::TempDir dir;
  const auto file = dir.path() / window_state::kFileName;
  for (const char* content : {"{broken", "[]", R"({"main": 5})", R"({"main": {"width": "wide"}})",
                              R"({"main": {"width": -5, "height": 10, "x": 0, "y": 0}})",
                              R"({"other": {"width": 5, "height": 10, "x": 0, "y": 0}})"}) {
    std::ofstream(file, std::ios::trunc) << content;
    testing::FakeWindow w;
    EXPECT_FALSE(window_state::restore(w, file)) << content;
    EXPECT_FALSE(w.applied);
  }
  // Saving over a malformed file replaces it with a good one.
  std::ofstream(file, std::ios::trunc) << "{broken";
  testing::FakeWindow w;
  EXPECT_TRUE(window_state::save(file, "main", w.state()));
  EXPECT_TRUE(window_state::load(file, "main"));
}

}  // namespace
}  // namespace tv
