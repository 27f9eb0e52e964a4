#include "platform/linux/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "fake_platform.hpp"

namespace tv {
namespace {

TEST(SingleInstance, SecondCopyHandsOverToTheFirst) {
  testing::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.acquire());
  SingleInstance second(dir.path());
  EXPECT_FALSE(second.acquire());
  ASSERT_TRUE(second.hand_over({"--autostart", "x"}, "/tmp"));
  const auto message = first.accept_one();
  ASSERT_TRUE(message);
  const auto doc = nlohmann::json::parse(*message);
  EXPECT_EQ(doc["args"], (nlohmann::json{"--autostart", "x"}));
  EXPECT_EQ(doc["cwd"], "/tmp");
  first.release();
  SingleInstance third(dir.path());
  EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, LockOfAKilledProcessDoesNotBlock) {
  testing::TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    SingleInstance held(dir.path());
    held.acquire();
    pause();
    _exit(0);
  }
  // Wait until the child holds the lock, then kill it hard.
  SingleInstance probe(dir.path());
  for (int i = 0; i < 100 && !std::filesystem::exists(probe.socket_path()); ++i) usleep(20000);
  ASSERT_TRUE(std::filesystem::exists(probe.socket_path()));
  EXPECT_FALSE(probe.acquire());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  SingleInstance next(dir.path());
  EXPECT_TRUE(next.acquire());  // the stale socket file is replaced
  EXPECT_GE(next.listen_fd(), 0);
}

}  // namespace
}  // namespace tv
