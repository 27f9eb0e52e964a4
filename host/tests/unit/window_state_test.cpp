/*
 * Checks how a window's size, position and visibility survive a restart. State saved from one fake
 * window is restored onto another, which is shown only if the first was visible. The fit table
 * tests the placement rule on its own, and the last case runs saving, fitting and restoring
 * together.
 */
#include "lib/window_state.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "fake_platform.hpp"

namespace tv {
namespace {

TEST(WindowState, SaveThenRestoreShowsAWindowThatWasVisible) {
  testing::TempDir dir;
  // Nothing here creates the "config" folder, so save() has to.
  const auto file = dir.path() / "config" / window_state::kFileName;
  testing::FakeWindow before;
  before.visible = true;
  // Filled by position: width, height, x, y, then the flags.
  before.placement = {1000, 700, 30, 40, true, true, true, false};
  ASSERT_TRUE(window_state::save(file, "main", before.state()));

  testing::FakeWindow after;
  ASSERT_TRUE(window_state::restore(after, file));
  EXPECT_EQ(after.placement.width, 1000);
  EXPECT_EQ(after.placement.x, 30);
  EXPECT_TRUE(after.placement.maximized);
  EXPECT_TRUE(after.visible);
  // Order counts: the window is shown first and focused second.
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
  // The saved placement is applied even though the window stays hidden, so it is in place when the
  // window is shown later.
  EXPECT_TRUE(after.applied);
  EXPECT_FALSE(after.visible);
  EXPECT_TRUE(after.calls.empty());
}

TEST(WindowState, MalformedOrForeignFilesAreIgnored) {
  testing::TempDir dir;
  const auto file = dir.path() / window_state::kFileName;
  // After the two malformed or non-object texts come valid objects with a wrong type, a negative
  // width, and an entry for another window name. Rejection must happen before anything is applied
  // to the window.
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

// One row of the table. Only x, y, width and height of the expected state are compared, so its
// flags can be left out.
struct FitCase {
  const char* name;
  WindowState saved;
  std::vector<Monitor> monitors;
  WindowState expected;
};

class FitTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitTable, ASavedPlacementGoesOnlyWhereItCanBeSeen) {
  const auto& c = GetParam();
  // 1280 by 800 is the default size used when the saved placement is dropped.
  const auto got = window_state::fit(c.saved, c.monitors, 1280, 800);
  EXPECT_EQ(std::tie(got.x, got.y, got.width, got.height),
            std::tie(c.expected.x, c.expected.y, c.expected.width, c.expected.height));
  // Moving a window must not change whether it is shown.
  EXPECT_EQ(got.visible, c.saved.visible);
}

// Work areas: a 1920x1040 primary (a 40 px panel) and a 1280x1024 screen on its right.
const Monitor kMain{0, 0, 1920, 1040, true};
// Starts at x = 1920, exactly where kMain ends.
const Monitor kRight{1920, 0, 1280, 1024, false};
// Smaller than the default size, which forces the fallback to shrink to 1024 by 700.
const Monitor kSmall{0, 0, 1024, 700, true};

// A placement is kept when it fits wholly inside one work area; otherwise the default size is
// centred on the primary: (1920 - 1280) / 2 = 320 and (1040 - 800) / 2 = 120. Under the panel, 300
// + 800 = 1100 exceeds 1040. Straddling two screens also counts as not fitting. With no monitors
// there is nothing to judge by, so the saved values stand.
INSTANTIATE_TEST_SUITE_P(
    WindowState, FitTable,
    ::testing::Values(
        FitCase{"inside_the_primary", {1000, 700, 100, 50, false, true}, {kMain, kRight}, {1000, 700, 100, 50}},
        FitCase{"inside_the_second_monitor", {1000, 700, 2000, 100}, {kMain, kRight}, {1000, 700, 2000, 100}},
        FitCase{"on_a_monitor_that_is_gone", {1000, 700, 2000, 100}, {kMain}, {1280, 800, 320, 120}},
        FitCase{"partly_off_screen", {1000, 700, 1500, 600}, {kMain}, {1280, 800, 320, 120}},
        FitCase{"across_two_monitors", {1000, 700, 1500, 100}, {kMain, kRight}, {1280, 800, 320, 120}},
        FitCase{"under_the_panel", {1280, 800, 0, 300}, {kMain}, {1280, 800, 320, 120}},
        FitCase{"larger_than_the_screen", {3000, 2000, 0, 0}, {kMain}, {1280, 800, 320, 120}},
        FitCase{"default_larger_than_the_monitor", {1000, 700, -5000, 0}, {kSmall}, {1024, 700, 0, 0}},
        FitCase{"centred_on_the_primary_not_the_first", {1000, 700, -5000, 0}, {kRight, kMain}, {1280, 800, 320, 120}},
        FitCase{"no_monitor_known", {1000, 700, -5000, 0}, {}, {1000, 700, -5000, 0}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WindowState, RestoreCentresAnOffScreenPlacementAndStillShowsIt) {
  testing::TempDir dir;
  const auto file = dir.path() / window_state::kFileName;
  testing::FakeWindow before;
  before.visible = true;
  before.placement = {1000, 700, 4000, 3000, false, true, true, false};
  window_state::save(file, "main", before.state());
  testing::FakeWindow after;
  // The monitor list makes restore() fit the placement: 4000, 3000 lies outside kMain, so the
  // window is centred at the default size.
  ASSERT_TRUE(window_state::restore(after, file, {kMain}));
  EXPECT_EQ(std::tie(after.placement.x, after.placement.y, after.placement.width, after.placement.height),
            std::make_tuple(320, 120, 1280, 800));
  EXPECT_TRUE(after.visible);
}

}  // namespace
}  // namespace tv
