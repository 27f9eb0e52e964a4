#include "platform/linux/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include <nlohmann/json.hpp>

#include "fake_platform.hpp"

namespace tv {
namespace {

TEST(SingleInstance, SecondCopyHandsOverToTheFirst) {
  testing::TempDir dir;
  SingleInstance first(dir.path());
  ASSERT_TRUE(first.acquire());
  // Nothing in the runtime folder to delete: the guard lives in the kernel.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  SingleInstance second(dir.path());
  EXPECT_FALSE(second.acquire());
  ASSERT_TRUE(second.hand_over({"--autostart", "x"}, "/tmp"));
  const auto message = first.accept_one();
  ASSERT_TRUE(message);
  const auto doc = nlohmann::json::parse(*message);
  EXPECT_EQ(doc["args"], (nlohmann::json{"--autostart", "x"}));
  EXPECT_EQ(doc["cwd"], "/tmp");
  EXPECT_FALSE(first.accept_one());  // nothing more pending
  first.release();
  SingleInstance third(dir.path());
  EXPECT_TRUE(third.acquire());
}

TEST(SingleInstance, EachRuntimeFolderHasItsOwnCopy) {
  testing::TempDir a;
  testing::TempDir b;
  SingleInstance first(a.path());
  SingleInstance other(b.path());
  ASSERT_TRUE(first.acquire());
  EXPECT_TRUE(other.acquire());
  EXPECT_NE(first.socket_name(), other.socket_name());
  EXPECT_EQ(first.socket_name(), SingleInstance(a.path() / "." / "").socket_name());
}

TEST(SingleInstance, AKilledCopyDoesNotBlockTheNext) {
  testing::TempDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    SingleInstance held(dir.path());
    held.acquire();
    (void)!write(ready[1], "x", 1);
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  SingleInstance probe(dir.path());
  EXPECT_FALSE(probe.acquire());
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  SingleInstance next(dir.path());
  EXPECT_TRUE(next.acquire());
  EXPECT_GE(next.listen_fd(), 0);
  close(ready[0]);
  close(ready[1]);
}

TEST(SingleInstance, AnotherUsersHolderOfTheNameGetsNothing) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  testing::TempDir dir;
  const std::string name = SingleInstance(dir.path()).socket_name();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    // Another user binds our name first (abstract names are open to every user).
    if (setuid(65534) != 0) _exit(1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());
    const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 8) != 0) _exit(1);
    (void)!write(ready[1], "x", 1);
    const int peer = ::accept(fd, nullptr, nullptr);
    char buf[64];
    // Exit status 3 when our command line reached it.
    _exit(peer >= 0 && ::read(peer, buf, sizeof buf) > 0 ? 3 : 0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  SingleInstance launch(dir.path());
  EXPECT_FALSE(launch.acquire());
  EXPECT_FALSE(launch.hand_over({"--autostart"}, "/tmp"));
  EXPECT_TRUE(launch.held_by_other_user());
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace tv
