/*
 * Finds, downloads, verifies and installs a newer executable. Network work runs on worker threads,
 * and their results and progress go back through the platform's post(), so callers are answered on
 * the main loop. The expected order is check, download, then install: a check yields a release, a
 * download fills the pending update's path only after the signature has passed, and install
 * refuses an update without that path. The version installed during this run is shared with the
 * workers under the mutex. Stopping sets a flag that blocks new jobs and answers, then joins the
 * workers.
 */
#include "lib/updater.hpp"

#include <random>
#include <regex>
#include <stdexcept>
#include <thread>

#include "lib/logging.hpp"
#include "lib/url.hpp"
#include "lib/version.hpp"

namespace tv {

namespace fs = std::filesystem;
using nlohmann::json;

// Each placeholder is replaced by its percent-encoded value, so version "1.2.3+b" becomes
// "1.2.3%2Bb".
std::string fill_endpoint(const std::string& pattern, const std::string& target, const std::string& arch,
                          const std::string& version) {
  std::string out = pattern;
  const std::pair<const char*, const std::string*> vars[] = {
      {"target", &target}, {"arch", &arch}, {"current_version", &version}};
  for (const auto& [name, value] : vars) {
    // {{name}} as written, or URL-encoded (%7B%7Bname%7D%7D, any hex case).
    const std::regex re(std::string(R"((\{\{|%7[bB]%7[bB]))") + name + R"((\}\}|%7[dD]%7[dD]))");
    // The encoded value cannot contain '$', which regex_replace would otherwise read as a group
    // reference.
    out = std::regex_replace(out, re, percent_encode(*value));
  }
  return out;
}

// The host tested is the one parse_url() leaves after dropping any user part, so "localhost@other"
// counts as "other". Both http names must match in full.
bool url_allowed(const std::string& url, bool loopback_http) {
  const auto u = parse_url(url);
  if (!u || u->host.empty()) return false;
  if (u->scheme == "https") return true;
  return loopback_http && u->scheme == "http" && (u->host == "127.0.0.1" || u->host == "localhost");
}

Release parse_manifest(const std::string& body, const std::string& target, const std::string& arch) {
  // With exceptions turned off, malformed JSON gives a discarded value, which fails the object
  // test below and so shares its error.
  const auto doc = json::parse(body, nullptr, false);
  if (!doc.is_object()) throw std::runtime_error("Manifeste de mise à jour invalide (JSON attendu)");
  // Null counts as absent. An absent optional field gives an empty string, but a present field of
  // another type is an error even when it is optional.
  const auto text = [&](const json& obj, const char* key, bool required) -> std::string {
    if (!obj.contains(key) || obj[key].is_null()) {
      if (required)
        throw std::runtime_error(std::string("Manifeste de mise à jour invalide : champ ") + key + " manquant");
      return {};
    }
    if (!obj[key].is_string())
      throw std::runtime_error(std::string("Manifeste de mise à jour invalide : champ ") + key);
    return obj[key].get<std::string>();
  };
  Release r;
  r.raw = doc;
  r.version = text(doc, "version", true);
  r.notes = text(doc, "notes", false);
  r.pub_date = text(doc, "pub_date", false);
  if (doc.contains("platforms")) {
    const auto& platforms = doc["platforms"];
    // The presence of "platforms" decides the layout: its entry, such as "linux-x86_64", must then
    // exist, and a top-level url or signature is not used as a fallback.
    const std::string key = target + "-" + arch;
    if (!platforms.is_object() || !platforms.contains(key) || !platforms[key].is_object()) {
      throw std::runtime_error("Aucune mise à jour pour " + key + " dans le manifeste");
    }
    r.url = text(platforms[key], "url", true);
    r.signature = text(platforms[key], "signature", true);
  } else {
    r.url = text(doc, "url", true);
    r.signature = text(doc, "signature", true);
  }
  // check_now() dereferences the parsed version without testing it, and relies on this check.
  if (!parse_semver(r.version)) throw std::runtime_error("Manifeste de mise à jour invalide : version " + r.version);
  return r;
}

PendingUpdate::~PendingUpdate() {
  // Deletes a package that was downloaded but never installed; install() empties the path so that
  // nothing is removed after a success.
  if (!downloaded.empty()) {
    std::error_code ec;
    fs::remove(downloaded, ec);
  }
}

Updater::Updater(Platform& platform, HttpClient& http, UpdaterConfig config)
    : platform_(platform), http_(http), config_(std::move(config)) {}

Updater::~Updater() {
  stop();
}

void Updater::stop() {
  // The flag is set before the lock is taken. A job starting at the same time is either already in
  // the list and gets joined, or sees the flag in run_async() and is dropped.
  stopping_ = true;
  http_.cancel_all();
  std::list<Worker> workers;
  {
    std::lock_guard lock(mutex_);
    // The list is moved out so that joining happens without the mutex: check_now() takes that
    // mutex on a worker, and joining under it could deadlock. A second call finds an empty list.
    workers.swap(workers_);
  }
  for (auto& w : workers) w.thread.join();
}

void Updater::run_async(std::function<void()> job) {
  std::lock_guard lock(mutex_);
  // Join the workers that have finished, so the list stays short.
  for (auto it = workers_.begin(); it != workers_.end();) {
    // A worker sets this flag after its job has returned, so it no longer needs the mutex held
    // here and the join is brief.
    if (it->done.load()) {
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
  // A job refused here is dropped without its callback being called.
  if (stopping_) return;
  // The thread keeps a reference to this element. A list leaves its elements in place when others
  // are added or erased, and swapping the whole list keeps the reference valid too.
  Worker& w = workers_.emplace_back();
  w.job = std::move(job);
  w.thread = std::thread([&w] {
    w.job();
    w.done.store(true);
  });
}

void Updater::post(std::function<void()> fn) {
  if (!stopping_) platform_.post(std::move(fn));
}

// Blocks on the network. An empty result with `error` untouched means there is nothing newer,
// while a failure fills `error`; the caller must therefore pass in an empty string.
std::optional<Release> Updater::check_now(std::string& error) {
  const std::string url = fill_endpoint(config_.endpoint, config_.target, config_.arch, config_.current_version);
  if (!url_allowed(url, config_.allow_loopback_http)) {
    error = "Adresse de mise à jour refusée (TLS requis) : " + url;
    return std::nullopt;
  }
  const auto response = http_.get(url);
  if (!response.error.empty()) {
    error = "Vérification des mises à jour impossible : " + response.error;
    return std::nullopt;
  }
  // 204 is the server's normal answer for "no update", so it is not reported as an error.
  if (response.status == 204) return std::nullopt;
  if (response.status != 200) {
    error = "Vérification des mises à jour impossible : HTTP " + std::to_string(response.status);
    return std::nullopt;
  }
  Release release;
  try {
    release = parse_manifest(response.body, config_.target, config_.arch);
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  const auto offered = parse_semver(release.version);
  std::string running = config_.current_version;
  {
    std::lock_guard lock(mutex_);
    // After an install the process still runs the old code, so the installed version becomes the
    // reference. Running 1.0.0 with 1.1.0 installed, an offer of 1.1.0 is refused.
    if (!installed_version_.empty()) running = installed_version_;
  }
  const auto current = parse_semver(running);
  // Equal and older versions are refused, and so is every offer when the reference version cannot
  // be parsed.
  if (!current || compare(*offered, *current) <= 0) {
    logging::info("Update {} refused: not newer than {}", release.version, running);
    return std::nullopt;
  }
  // The manifest chooses this address, so it must pass the same transport rule as the endpoint.
  if (!url_allowed(release.url, config_.allow_loopback_http)) {
    error = "Adresse de téléchargement refusée (TLS requis) : " + release.url;
    return std::nullopt;
  }
  return release;
}

// The two early outcomes call `done` directly, before this method returns; the others arrive later
// through post(). The flags keep each explanation to one log line per run.
void Updater::check(std::function<void(CheckOutcome)> done) {
  if (!platform_.self_update_allowed()) {
    if (!told_package_managed_) {
      told_package_managed_ = true;
      logging::info("Updates of {} come from the package manager: no self-update",
                    platform_.executable_path().string());
    }
    CheckOutcome outcome;
    outcome.package_managed = true;
    done(outcome);
    return;
  }
  if (!minisign::parse_public_key(config_.pubkey)) {
    if (!told_updates_off_) {
      told_updates_off_ = true;
      logging::info("Updates are off: {}", config_.pubkey.empty()
                                               ? "this build trusts no update key"
                                               : "this build's update key is not a minisign public key");
    }
    CheckOutcome outcome;
    outcome.updates_off = true;
    done(outcome);
    return;
  }
  run_async([this, done = std::move(done)] {
    std::string error;
    auto release = check_now(error);
    post([done, release, error] {
      CheckOutcome outcome;
      if (!error.empty()) {
        logging::warn("Update check failed: {}", error);
        outcome.error = error;
      } else {
        outcome.release = release;
      }
      done(outcome);
    });
  });
}

// Blocks until the package is fetched and verified. Returns an error text, or nullopt once
// `update.downloaded` names the verified file.
std::optional<std::string> Updater::download_now(PendingUpdate& update, const Progress& progress) {
  const auto key = minisign::parse_public_key(config_.pubkey);
  if (!key) return std::string("Clé publique de mise à jour invalide");
  const fs::path exe = platform_.executable_path();
  std::random_device rd;
  // The package gets a dot-prefixed name with a random suffix in the executable's own folder,
  // which keeps separate downloads from normally sharing a file.
  const fs::path dest = exe.parent_path() / ("." + exe.filename().string() + ".update-" + std::to_string(rd()));
  bool started = false;
  const auto response = http_.download(update.release.url, dest, [&](std::uint64_t chunk, std::uint64_t total) {
    if (!started) {
      started = true;
      // Sent once, with the first chunk. A total of 0 is passed on as a null length.
      if (progress) progress(json{{"event", "Started"}, {"data", {{"contentLength", total ? json(total) : json()}}}});
    }
    if (progress) progress(json{{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}});
  });
  // Every failure after the transfer goes through here, so a partial or unverified file does not
  // stay behind.
  const auto fail = [&](const std::string& why) {
    std::error_code ec;
    fs::remove(dest, ec);
    logging::error("Update {} refused: {}", update.release.version, why);
    return std::optional<std::string>("Mise à jour refusée : " + why);
  };
  if (!response.error.empty()) return fail("téléchargement impossible (" + response.error + ")");
  if (response.status != 200) return fail("téléchargement impossible (HTTP " + std::to_string(response.status) + ")");
  // The signature is checked on the file as stored, before its path is recorded; install() depends
  // on that order.
  const auto verdict = minisign::verify_file(*key, update.release.signature, dest);
  if (verdict != minisign::Verdict::ok) return fail(minisign::describe(verdict));
  if (progress) {
    // A transfer that reported no chunk still gets its "Started", so "Finished" never comes alone.
    if (!started) progress(json{{"event", "Started"}, {"data", {{"contentLength", 0}}}});
    progress(json{{"event", "Finished"}});
  }
  // A repeated download replaces the earlier package, which is deleted only now that the new one
  // is verified.
  if (!update.downloaded.empty()) {
    std::error_code ec;
    fs::remove(update.downloaded, ec);
  }
  update.downloaded = dest;
  return std::nullopt;
}

void Updater::download(const std::shared_ptr<PendingUpdate>& update, Progress progress, Done done) {
  run_async([this, update, progress = std::move(progress), done = std::move(done)] {
    // download_now() reports from the worker thread; the relay posts each message so that the
    // caller's function runs on the main loop.
    const Progress relay = [this, progress](const json& message) {
      if (progress) post([progress, message] { progress(message); });
    };
    auto error = download_now(*update, relay);
    post([done, error] { done(error); });
  });
}

std::optional<std::string> Updater::install(const std::shared_ptr<PendingUpdate>& update) {
  if (update->downloaded.empty()) return std::string("Mise à jour non téléchargée");
  const fs::path exe = platform_.executable_path();
  if (!platform_.self_update_allowed()) return std::string(kPackageManagedText);
  // On failure the path is kept, so install() can be called again without a new download.
  if (!replace_executable(update->downloaded, exe)) {
    logging::error("Update {} could not replace {}", update->release.version, exe.string());
    return std::string("Installation de la mise à jour impossible");
  }
  update->downloaded.clear();
  {
    // A check on a worker may be reading this string at the same moment.
    std::lock_guard lock(mutex_);
    installed_version_ = update->release.version;
  }
  logging::info("Update {} installed", update->release.version);
  return std::nullopt;
}

}  // namespace tv
