/*
 * Exercises JSON key-value stores on a fake platform rooted in a temporary folder. A registry
 * turns a relative path into a store, a change to the store arms a platform timer, and running
 * that timer writes the file under the data folder. The cases read that file back, or plant
 * content before loading, to check defaults, path limits and leftovers.
 */
#include "lib/store.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_platform.hpp"
#include "lib/json_file.hpp"

namespace tv {
namespace {

using nlohmann::json;

class StoreTest : public ::testing::Test {
 protected:
  // Declaration order matters: the platform takes the folder's path and the registry takes the
  // platform, so each must be built after the one above it.
  testing::TempDir dir;
  testing::FakePlatform platform{dir.path()};
  StoreRegistry stores{platform};
  std::filesystem::path file() { return platform.data_dir() / "settings.json"; }
};

TEST_F(StoreTest, SamePathSharesOneStore) {
  auto a = stores.load("settings.json");
  auto b = stores.load("settings.json");
  EXPECT_EQ(a, b);
  a->set("k", 1);
  EXPECT_EQ(b->get("k"), json(1));
}

TEST_F(StoreTest, AutoSavesHundredMillisecondsAfterLastChange) {
  auto s = stores.load("settings.json");
  s->set("a", true);
  s->set("b", "deux");
  ASSERT_EQ(platform.timers.size(), 1u);  // the second change re-armed the one timer
  EXPECT_EQ(platform.timers.begin()->second.first, std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(file()));
  platform.run_timers();
  const auto saved = read_json_object(file());
  ASSERT_TRUE(saved);
  EXPECT_EQ(*saved, (json{{"a", true}, {"b", "deux"}}));
}

TEST_F(StoreTest, AutoSaveCanBeSwitchedOff) {
  auto s = stores.load("other.json", json{{"autoSave", false}});
  s->set("a", 1);
  EXPECT_TRUE(platform.timers.empty());
}

TEST_F(StoreTest, OperationsFollowTheKeyValueSemantics) {
  auto s = stores.load("kv.json", json{{"defaults", {{"volume", 0.5}}}});
  EXPECT_EQ(s->get("volume"), json(0.5));
  EXPECT_FALSE(s->get("missing"));
  s->set("null_value", nullptr);
  EXPECT_TRUE(s->has("null_value"));  // a stored null is present
  EXPECT_EQ(s->length(), 2u);
  EXPECT_EQ(s->keys(), (json{"null_value", "volume"}));
  // Explicit json::array calls are needed, because nlohmann reads nested braces of string-first
  // pairs as an object.
  EXPECT_EQ(s->entries(), json::array({json::array({"null_value", nullptr}), json::array({"volume", 0.5})}));
  EXPECT_TRUE(s->erase("null_value"));
  EXPECT_FALSE(s->erase("null_value"));
  s->clear();
  EXPECT_EQ(s->length(), 0u);
  s->reset();
  // The default 0.5 that clear() removed is back after reset().
  EXPECT_EQ(s->values(), (json{0.5}));
  ASSERT_TRUE(s->save());
  // The successful save guarantees that the folder exists; ofstream does not create directories.
  std::ofstream(file().parent_path() / "kv.json") << R"({"volume": 0.9, "x": [1]})";
  s->reload();
  EXPECT_EQ(s->get("x"), (json{1}));
}

TEST_F(StoreTest, MalformedOrForeignFileGivesDefaults) {
  for (const char* content : {"{not json", "[1,2,3]", "\"text\"", "", "null"}) {
    std::filesystem::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::trunc) << content;
    // A new registry per round, since a shared one could hand back the store loaded from the
    // previous content.
    StoreRegistry fresh(platform);
    auto s = fresh.load("settings.json", json{{"defaults", {{"first_run_done", false}}}});
    EXPECT_EQ(s->data(), (json{{"first_run_done", false}})) << content;
  }
}

TEST_F(StoreTest, PathsCannotLeaveTheDataFolder) {
  // "a/../../b.json" goes one folder down and two up, so it ends one level above the data folder.
  for (const char* bad : {"../escape.json", "/etc/passwd", "a/../../b.json", ""}) {
    EXPECT_THROW(stores.load(bad), std::invalid_argument) << bad;
  }
  EXPECT_NO_THROW(stores.load("sub/dir.json"));
}

TEST_F(StoreTest, SaveIsAtomicAndLeavesNoTemporaryFile) {
  auto s = stores.load("settings.json");
  s->set("k", "v");
  ASSERT_TRUE(s->save());
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(platform.data_dir())) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace tv
