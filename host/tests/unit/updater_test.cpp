/*
 * Drives the update path with a scripted HTTP client and signed fixture files: fetch the manifest,
 * download the package, verify its signature, then replace the executable. A PendingUpdate carries
 * the release from the check through the download to install, which refuses one whose download was
 * not verified. The fixture puts a small file at the executable's path, so comparing its content
 * shows whether anything was replaced. Further cases cover versions not worth offering, copies
 * owned by a package manager, unusable keys and destruction in the middle of a transfer.
 */
#include "lib/updater.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <iterator>
#include <map>

#include "fake_platform.hpp"
#include "lib/json_file.hpp"

namespace tv {
namespace {

using nlohmann::json;

// Opened in binary mode and returned byte for byte, because signatures are checked against the
// exact content.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TV_FIXTURES_DIR) + "/updater/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers by exact address from a map, with 404 for an address that has no entry. Requests are
// recorded in order, downloads included, so a test can prove that nothing was asked.
class FakeHttp : public HttpClient {
 public:
  std::map<std::string, HttpResponse> answers;
  std::vector<std::string> requested;
  HttpResponse get(const std::string& url) override {
    requested.push_back(url);
    const auto it = answers.find(url);
    return it == answers.end() ? HttpResponse{404, "", ""} : it->second;
  }
  // Routes through get(), so one map serves manifests and packages. The file is written only on
  // status 200, and the returned body stays empty because the bytes are in dest. Progress is
  // reported as chunk sizes, not running totals: a body of 7 bytes gives 3 and then 4, both with a
  // total of 7.
  HttpResponse download(const std::string& url, const std::filesystem::path& dest,
                        const std::function<void(std::uint64_t, std::uint64_t)>& progress) override {
    auto r = get(url);
    if (r.status == 200) {
      std::ofstream(dest, std::ios::binary) << r.body;
      const auto half = r.body.size() / 2;
      progress(half, r.body.size());
      progress(r.body.size() - half, r.body.size());
    }
    return {r.status, "", r.error};
  }
  // Nothing to interrupt: download() finishes before it returns.
  void cancel_all() override {}
};

// A download that hangs until the transfers are cancelled, as a slow server does.
class HangingHttp : public HttpClient {
 public:
  HttpResponse get(const std::string&) override { return {404, "", ""}; }
  // Leaves a partial file and one progress report behind, signals that the transfer has begun,
  // then blocks until cancel_all() sets the flag. The result has status 0 and an error text, so it
  // cannot pass for a finished download.
  HttpResponse download(const std::string&, const std::filesystem::path& dest,
                        const std::function<void(std::uint64_t, std::uint64_t)>& progress) override {
    std::ofstream(dest, std::ios::binary) << "partial";
    progress(7, 1000);
    // A promise can be fulfilled once; a second download on the same object would throw here.
    started.set_value();
    std::unique_lock lock(mutex);
    // The predicate guards against spurious wake-ups and also covers a cancel that arrives before
    // the wait: the flag is then already true and the wait returns at once.
    woken.wait(lock, [&] { return cancelled; });
    return {0, "", "cancelled"};
  }
  void cancel_all() override {
    // The flag changes under the same mutex the waiter holds while testing it; otherwise the
    // notification could fall between its test and its sleep and be lost.
    std::lock_guard lock(mutex);
    cancelled = true;
    woken.notify_all();
  }
  std::promise<void> started;
  std::mutex mutex;
  std::condition_variable woken;
  bool cancelled = false;
};

// Shared setup for tests that need an executable on disk. Each test builds its Updater as a local,
// so it is destroyed before the platform and HTTP client it was given.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(platform.executable_path().parent_path());
    std::ofstream(platform.executable_path()) << "old executable";
    // Mode 0755 sets the execute bits, matching a real installed program.
    std::filesystem::permissions(platform.executable_path(), std::filesystem::perms(0755));
  }
  // Fields are filled by position. Target, architecture and version must agree with kManifestUrl,
  // because FakeHttp matches whole addresses: a different version here would turn the manifest
  // request into a 404.
  UpdaterConfig config() {
    return {"https://releases.test/v1/{{target}}/{{arch}}/{{current_version}}",
            "0.1.0",
            "linux",
            "x86_64",
            fixture("test.pub.b64"),
            false};
  }
  void serve_manifest(const json& manifest) { http.answers[kManifestUrl] = {200, manifest.dump(), ""}; }
  // Describes one platform, linux-x86_64, matching config(). The signature is passed through as it
  // is, so tests that stop at the check can use a dummy text such as "sig".
  json release(const std::string& version, const std::string& signature) {
    return json{{"version", version},
                {"notes", "Notes"},
                {"pub_date", "2026-01-01T00:00:00Z"},
                {"platforms", {{"linux-x86_64", {{"url", kPackageUrl}, {"signature", signature}}}}}};
  }
  std::string installed() { return *read_text(platform.executable_path()); }

  // The endpoint template of config() once filled in with linux, x86_64 and 0.1.0.
  static constexpr const char* kManifestUrl = "https://releases.test/v1/linux/x86_64/0.1.0";
  static constexpr const char* kPackageUrl = "https://releases.test/pkg";
  testing::TempDir dir;
  testing::FakePlatform platform{dir.path()};
  FakeHttp http;
};

TEST(UpdaterEndpoint, FillsPlainAndEncodedPlaceholders) {
  EXPECT_EQ(fill_endpoint("https://h/v1/{{target}}/{{arch}}/{{current_version}}", "linux", "x86_64", "0.1.0"),
            "https://h/v1/linux/x86_64/0.1.0");
  // Placeholders are also found when their braces are percent-encoded, in either letter case. The
  // plus sign of the version is written as %2B, since a bare plus in a query is commonly read as a
  // space.
  EXPECT_EQ(fill_endpoint("https://h/u?t=%7B%7Btarget%7D%7D&v=%7b%7bcurrent_version%7d%7d", "linux", "x86_64",
                          "1.0.0-beta+1"),
            "https://h/u?t=linux&v=1.0.0-beta%2B1");
  EXPECT_TRUE(url_allowed("https://h/x", false));
  EXPECT_FALSE(url_allowed("http://h/x", false));
  EXPECT_FALSE(url_allowed("http://127.0.0.1/x", false));
  EXPECT_TRUE(url_allowed("http://127.0.0.1:9/x", true));
  EXPECT_FALSE(url_allowed("http://10.0.0.1/x", true));
  EXPECT_FALSE(url_allowed("file:///etc/passwd", true));
}

TEST(UpdaterManifest, WithOrWithoutPlatforms) {
  const auto flat = parse_manifest(R"({"version":"0.2.0","url":"https://x/p","signature":"s"})", "linux", "x86_64");
  EXPECT_EQ(flat.url, "https://x/p");
  // A leading "v" in the version is accepted, and the address comes from the entry named
  // target-architecture.
  const auto nested = parse_manifest(
      R"({"version":"v0.3.0","notes":"n","platforms":{"linux-x86_64":{"url":"https://x/q","signature":"t"}}})", "linux",
      "x86_64");
  EXPECT_EQ(nested.url, "https://x/q");
  EXPECT_EQ(nested.notes, "n");
  // Beyond broken JSON and a wrong top-level type, these lack a version, lack an address, carry a
  // version that does not parse, describe another platform only, or give the address as a number.
  // Each must surface as std::runtime_error, not as a JSON library exception of another type.
  for (const char* bad : {"{not json", "[]", R"({"url":"u","signature":"s"})", R"({"version":"0.2.0"})",
                          R"({"version":"banana","url":"u","signature":"s"})",
                          R"({"version":"0.2.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})",
                          R"({"version":"0.2.0","url":5,"signature":"s"})"}) {
    EXPECT_THROW(parse_manifest(bad, "linux", "x86_64"), std::runtime_error) << bad;
  }
}

TEST_F(UpdaterTest, OffersOnlyStrictlyNewerVersions) {
  Updater updater(platform, http, config());
  // The running version is 0.1.0. The same version is not offered, and neither is 0.1.0-rc.1,
  // because a pre-release sorts before its release.
  const std::pair<const char*, bool> cases[] = {{"0.2.0", true},  {"0.1.1", true},       {"0.1.0", false},
                                                {"0.0.9", false}, {"0.1.0-rc.1", false}, {"1.0.0", true}};
  for (const auto& [version, offered] : cases) {
    serve_manifest(release(version, "sig"));
    std::string error;
    const auto r = updater.check_now(error);
    // Finding nothing newer is a normal outcome: the result is empty and so is the error text.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(r.has_value(), offered) << version;
  }
  // Status 204 is the server's way to say there is no update, so the empty body must not be parsed
  // as a manifest.
  http.answers[kManifestUrl] = {204, "", ""};
  std::string error;
  EXPECT_FALSE(updater.check_now(error));
  EXPECT_TRUE(error.empty());
}

TEST_F(UpdaterTest, CheckErrors) {
  Updater updater(platform, http, config());
  std::string error;
  http.answers[kManifestUrl] = {200, "{corrupt", ""};
  EXPECT_FALSE(updater.check_now(error));
  EXPECT_NE(error.find("invalide"), std::string::npos);
  http.answers[kManifestUrl] = {500, "", ""};
  // Cleared between steps so that text left by the previous failure cannot satisfy the next
  // search.
  error.clear();
  EXPECT_FALSE(updater.check_now(error));
  EXPECT_NE(error.find("HTTP 500"), std::string::npos);
  // A download address without TLS is refused.
  auto m = release("0.2.0", "sig");
  m["platforms"]["linux-x86_64"]["url"] = "http://releases.test/pkg";
  serve_manifest(m);
  error.clear();
  EXPECT_FALSE(updater.check_now(error));
  EXPECT_NE(error.find("TLS"), std::string::npos);
  // The endpoint itself must be TLS.
  auto cfg = config();
  cfg.endpoint = "http://releases.test/{{target}}";
  Updater plain(platform, http, cfg);
  error.clear();
  EXPECT_FALSE(plain.check_now(error));
  EXPECT_NE(error.find("TLS"), std::string::npos);
}

TEST_F(UpdaterTest, GoodSignatureInstallsAtomically) {
  Updater updater(platform, http, config());
  const auto payload = fixture("package.bin");
  serve_manifest(release("0.2.0", fixture("package.bin.minisig")));
  http.answers[kPackageUrl] = {200, payload, ""};
  std::string error;
  auto pending = std::make_shared<PendingUpdate>();
  // Dereferencing relies on the check offering a release, which holds because 0.2.0 is newer than
  // 0.1.0.
  pending->release = *updater.check_now(error);
  std::vector<std::string> events;
  // The returned optional holds the failure text, so an empty one means success.
  ASSERT_FALSE(updater.download_now(*pending, [&](const json& m) { events.push_back(m["event"]); }));
  // The two Progress events correspond to the two callbacks FakeHttp makes per download.
  EXPECT_EQ(events, (std::vector<std::string>{"Started", "Progress", "Progress", "Finished"}));
  EXPECT_EQ(installed(), "old executable");  // nothing changes before install
  ASSERT_FALSE(updater.install(pending));
  EXPECT_EQ(installed(), payload);
  const auto perms = std::filesystem::status(platform.executable_path()).permissions();
  // The downloaded file must end up executable, or the program could not be started again after
  // the swap.
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST_F(UpdaterTest, BadSignaturesAreRefusedAndNothingChanges) {
  Updater updater(platform, http, config());
  const auto payload = fixture("package.bin");
  struct Case {
    const char* name;
    std::string body;
    std::string signature;
  };
  // The first case keeps the genuine signature and adds one byte to the package; the other two
  // keep the genuine package and spoil the signature. Both halves of the verification are thus
  // exercised.
  const Case cases[] = {
      {"tampered", payload + "!", fixture("package.bin.minisig")},
      {"garbage_signature", payload, "nope"},
      {"empty_signature", payload, ""},
  };
  for (const auto& c : cases) {
    serve_manifest(release("0.2.0", c.signature));
    http.answers[kPackageUrl] = {200, c.body, ""};
    std::string error;
    auto pending = std::make_shared<PendingUpdate>();
    pending->release = *updater.check_now(error);
    // A null progress callback is allowed.
    const auto failure = updater.download_now(*pending, nullptr);
    ASSERT_TRUE(failure) << c.name;
    EXPECT_NE(failure->find("Mise à jour refusée"), std::string::npos) << *failure;
    EXPECT_TRUE(updater.install(pending)) << c.name;  // nothing verified, nothing to install
    EXPECT_EQ(installed(), "old executable") << c.name;
    int files = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(platform.executable_path().parent_path())) {
      // The folder holds just the executable when all is well, so a forgotten download would raise
      // the count to 2.
      ++files;
    }
    EXPECT_EQ(files, 1) << c.name << ": no partial download left";
  }
}

TEST_F(UpdaterTest, AsyncCheckAnswersOnTheMainThread) {
  Updater updater(platform, http, config());
  serve_manifest(release("0.2.0", "sig"));
  std::promise<CheckOutcome> got;
  updater.check([&](CheckOutcome outcome) { got.set_value(outcome); });
  auto f = got.get_future();
  // The bounded wait turns a lost answer into a test failure instead of a hang.
  ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto outcome = f.get();
  EXPECT_FALSE(outcome.error);
  EXPECT_FALSE(outcome.package_managed);
  EXPECT_EQ(outcome.release->version, "0.2.0");
}

TEST_F(UpdaterTest, InstalledVersionIsNotOfferedAgain) {
  Updater updater(platform, http, config());
  serve_manifest(release("0.2.0", fixture("package.bin.minisig")));
  http.answers[kPackageUrl] = {200, fixture("package.bin"), ""};
  std::string error;
  auto pending = std::make_shared<PendingUpdate>();
  pending->release = *updater.check_now(error);
  ASSERT_FALSE(updater.download_now(*pending, nullptr));
  ASSERT_FALSE(updater.install(pending));
  // Until the restart, the next check must not download and install the same release again.
  EXPECT_FALSE(updater.check_now(error));
  EXPECT_TRUE(error.empty()) << error;
  // The configured version is still 0.1.0, so refusing 0.2.0 above cannot come from that value. A
  // later release must still get through.
  serve_manifest(release("0.3.0", "sig"));
  EXPECT_EQ(updater.check_now(error)->version, "0.3.0");
}

TEST_F(UpdaterTest, PackageManagedCopyNeverUpdatesItself) {
  platform.package_managed = true;
  Updater updater(platform, http, config());
  serve_manifest(release("0.2.0", fixture("package.bin.minisig")));
  // The second round shows that answering once leaves no state behind that blocks another check.
  for (int i = 0; i < 2; ++i) {
    std::optional<CheckOutcome> got;
    updater.check([&](CheckOutcome outcome) { got = outcome; });
    ASSERT_TRUE(got);  // answered at once, without a worker
    EXPECT_TRUE(got->package_managed);
    EXPECT_FALSE(got->release);
    EXPECT_FALSE(got->error);
  }
  EXPECT_TRUE(http.requested.empty());
  // Even a package downloaded earlier is not installed over the package manager's copy.
  http.answers[kPackageUrl] = {200, fixture("package.bin"), ""};
  auto pending = std::make_shared<PendingUpdate>();
  // Parsed directly from the manifest, because a check on a package-managed copy yields no release
  // to put here.
  pending->release = parse_manifest(release("0.2.0", fixture("package.bin.minisig")).dump(), "linux", "x86_64");
  // Download and verification still succeed; it is install() that refuses.
  ASSERT_FALSE(updater.download_now(*pending, nullptr));
  EXPECT_EQ(updater.install(pending), std::string(kPackageManagedText));
  EXPECT_EQ(installed(), "old executable");
}

TEST_F(UpdaterTest, WithoutAValidKeyUpdatesAreOffAndNothingIsAsked) {
  serve_manifest(release("0.2.0", fixture("package.bin.minisig")));
  for (const std::string key : {"", "not a key"}) {
    auto c = config();
    c.pubkey = key;
    Updater updater(platform, http, c);
    for (int i = 0; i < 2; ++i) {
      std::optional<CheckOutcome> got;
      // The callback writes to a local, which works because it runs before check() returns.
      updater.check([&](CheckOutcome outcome) { got = outcome; });
      ASSERT_TRUE(got) << key;  // answered at once, without a worker
      EXPECT_TRUE(got->updates_off) << key;
      EXPECT_FALSE(got->release);
      EXPECT_FALSE(got->error);
    }
  }
  // Covers both keys and both rounds: the decision is made before the network is touched.
  EXPECT_TRUE(http.requested.empty());
}

TEST_F(UpdaterTest, DestroyingTheUpdaterMidDownloadEndsItsWorker) {
  // Declared outside the block because the updater's destructor still calls cancel_all() on it.
  HangingHttp hanging;
  bool done_called = false;
  {
    Updater updater(platform, hanging, config());
    auto pending = std::make_shared<PendingUpdate>();
    pending->release = parse_manifest(release("0.2.0", "sig").dump(), "linux", "x86_64");
    updater.download(pending, nullptr, [&](std::optional<std::string>) { done_called = true; });
    // Waiting for the signal makes sure the destructor runs during the transfer, with the partial
    // file already written. Without it the worker might not have started yet.
    ASSERT_EQ(hanging.started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  }  // the destructor cancels the transfer and joins the worker
  // Read without the mutex, which is sound once the worker has been joined.
  EXPECT_TRUE(hanging.cancelled);
  EXPECT_FALSE(done_called);  // nothing is posted to a loop that is ending
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(platform.executable_path().parent_path())) {
    ++files;
  }
  EXPECT_EQ(files, 1) << "the partial download is removed";
}

}  // namespace
}  // namespace tv
