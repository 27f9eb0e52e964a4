/*
 * Checks how EventHub turns an emitted event into script text for the page, one runCallback call
 * for each listener of that event. The scripts are captured through the function given to the
 * hub's constructor, so no window is needed. Also covered are kept events, which wait for a
 * listener and outlive a page reset.
 */
#include "lib/events.hpp"

#include <gtest/gtest.h>

namespace tv {
namespace {

using nlohmann::json;

TEST(Events, DeliversToEveryListenerOfTheEvent) {
  std::vector<std::string> scripts;
  EventHub hub([&](const std::string& s) { scripts.push_back(s); });
  // Two numbers are in play: 11 is the page's callback, while the id returned here goes into the
  // script and is what unlisten takes.
  const auto a = hub.listen("tray-play-pause", 11);
  hub.listen("tray-play-pause", 12);
  hub.listen("other", 13);
  EXPECT_EQ(hub.emit("tray-play-pause"), 2u);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0],
            "window.__TUNEVARA_INTERNALS__&&window.__TUNEVARA_INTERNALS__.runCallback(11,{\"event\":"
            "\"tray-play-pause\",\"id\":" +
                std::to_string(a) + ",\"payload\":null})");
  EXPECT_TRUE(hub.unlisten("tray-play-pause", a));
  EXPECT_EQ(hub.emit("tray-play-pause"), 1u);
  // Events with no listener are dropped unless kept.
  EXPECT_EQ(hub.emit("nobody"), 0u);
  EXPECT_EQ(hub.kept_count(), 0u);
}

TEST(Events, PageResetForgetsListenersButNotKeptEvents) {
  std::vector<std::string> scripts;
  EventHub hub([&](const std::string& s) { scripts.push_back(s); });
  hub.listen("x", 1);
  hub.page_reset();
  EXPECT_EQ(hub.emit("x"), 0u);
  hub.emit_kept("app:crash-loop-detected");
  hub.page_reset();
  EXPECT_EQ(hub.kept_count(), 1u);
  // Listening delivers the kept event at once, without another emit; that is the one script
  // counted below.
  hub.listen("app:crash-loop-detected", 2);
  EXPECT_EQ(scripts.size(), 1u);
}

TEST(Events, PayloadTextCannotBreakOutOfTheScript) {
  std::vector<std::string> scripts;
  EventHub hub([&](const std::string& s) { scripts.push_back(s); });
  hub.listen("e", 1);
  hub.emit("e", json{{"t", "</script>\u2028'\"); alert(1); //"}});
  ASSERT_EQ(scripts.size(), 1u);
  // The payload is a JSON literal: quotes escaped, non-ASCII escaped.
  EXPECT_EQ(scripts[0].find("\u2028"), std::string::npos);
  EXPECT_NE(scripts[0].find(R"(\")"), std::string::npos);
}

}  // namespace
}  // namespace tv
