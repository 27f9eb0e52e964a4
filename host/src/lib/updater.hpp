#pragma once
// Signed updates: manifest check, download with progress, minisign check,
// atomic replacement of the installed executable.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "lib/http.hpp"
#include "lib/minisign.hpp"
#include "lib/resources.hpp"
#include "platform/platform.hpp"

namespace tv {

struct Release {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;
  nlohmann::json raw;
};

inline constexpr const char* kPackageManagedText =
    "Les mises à jour de Tunevara arrivent par le gestionnaire de paquets du système.";

inline constexpr const char* kUpdatesOffText =
    "Les mises à jour automatiques ne sont pas disponibles dans cette version de Tunevara.";

struct UpdaterConfig {
  std::string endpoint;  // pattern with {{target}}, {{arch}}, {{current_version}}
  std::string current_version;
  std::string target;                // "linux"
  std::string arch;                  // the build's architecture
  std::string pubkey;                // base64 minisign public key; empty: updates off
  bool allow_loopback_http = false;  // test runs only
};

std::string fill_endpoint(const std::string& pattern, const std::string& target, const std::string& arch,
                          const std::string& version);
// Throws std::runtime_error with a French text for a malformed manifest.
Release parse_manifest(const std::string& body, const std::string& target, const std::string& arch);
// True for https, and for http on 127.0.0.1/localhost when `loopback_http` is set.
bool url_allowed(const std::string& url, bool loopback_http);

class PendingUpdate : public Resource {
 public:
  Release release;
  std::filesystem::path downloaded;  // verified package, once downloaded
  ~PendingUpdate() override;
};

// What a check found: a newer release, nothing, an error, or that this copy is
// updated by the system's package manager (no self-update, no request made).
struct CheckOutcome {
  std::optional<Release> release;
  std::optional<std::string> error;
  bool package_managed = false;
  bool updates_off = false;  // the build trusts no update key: no request made
};

class Updater {
 public:
  // Progress of a download: {"event":"Started","data":{"contentLength":n}}, "Progress" {chunkLength}, "Finished".
  using Progress = std::function<void(const nlohmann::json& message)>;
  using Done = std::function<void(std::optional<std::string> error)>;

  Updater(Platform& platform, HttpClient& http, UpdaterConfig config);
  // Same as stop(): no worker thread outlives the updater.
  ~Updater();
  // Cancels the transfers in progress and waits for every worker thread; their pending
  // answers are dropped here, on the calling (main) thread. Later requests do nothing.
  void stop();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Runs on a worker thread; `done` runs on the main thread.
  void check(std::function<void(CheckOutcome)> done);
  // Downloads and verifies; the package stays beside the executable until install.
  void download(const std::shared_ptr<PendingUpdate>& update, Progress progress, Done done);
  // Replaces the installed executable with the verified package. Releases up to the
  // installed version are not offered again by later checks of this run.
  std::optional<std::string> install(const std::shared_ptr<PendingUpdate>& update);

  // Synchronous pieces, also used by the tests.
  std::optional<Release> check_now(std::string& error);
  std::optional<std::string> download_now(PendingUpdate& update, const Progress& progress);

 private:
  // The job stays owned here (not by its thread), so what it holds is released on the main thread.
  struct Worker {
    std::function<void()> job;
    std::atomic<bool> done{false};
    std::thread thread;
  };
  void run_async(std::function<void()> job);
  // Posts `fn` to the main loop unless the updater is shutting down.
  void post(std::function<void()> fn);
  Platform& platform_;
  HttpClient& http_;
  UpdaterConfig config_;
  std::mutex mutex_;  // guards workers_, installed_version_
  std::list<Worker> workers_;
  std::string installed_version_;
  std::atomic<bool> stopping_{false};
  bool told_package_managed_ = false;
  bool told_updates_off_ = false;
};

}  // namespace tv
