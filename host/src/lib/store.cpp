/*
 * Keeps a JSON object in memory, backed by one file, and writes it back after a quiet delay or on
 * an explicit save. Edits go to the in-memory object and then restart a single timer, so a burst
 * of them ends in one write. The registry turns a relative path into a normalised key and holds
 * weak references: handles to one file share one store while somebody owns it, and the next load
 * after that reads the disk again. The platform supplies the timers and the clock, so it must
 * outlive the stores.
 */
#include "lib/store.hpp"

#include <stdexcept>

#include <spdlog/fmt/chrono.h>

#include "lib/json_file.hpp"
#include "lib/logging.hpp"

namespace tv {

namespace fs = std::filesystem;
using nlohmann::json;

Store::Store(Platform& platform, fs::path file, json defaults, std::optional<std::chrono::milliseconds> auto_save)
    : platform_(platform), file_(std::move(file)), defaults_(std::move(defaults)), auto_save_(auto_save) {
  // The other methods treat the data as an object, so defaults of another type are replaced before
  // reload() can copy them in.
  if (!defaults_.is_object()) defaults_ = json::object();
  reload();
}

Store::~Store() {
  // A running timer means there are edits not yet on disk; they are written now because the
  // callback can no longer lock the store.
  if (timer_) {
    platform_.clear_timeout(timer_);
    save();
  }
}

// Each call cancels the previous timer, so the delay counts from the last edit. Without an
// auto-save delay nothing is scheduled, and edits reach the disk only through save().
void Store::changed() {
  if (!auto_save_) return;
  if (timer_) platform_.clear_timeout(timer_);
  // The callback holds a weak reference, so a pending save does not keep the store alive.
  std::weak_ptr<Store> weak = weak_from_this();
  timer_ = platform_.set_timeout(*auto_save_, [weak] {
    if (auto self = weak.lock()) {
      // The timer has already fired, so its id is cleared before save() could try to cancel it.
      self->timer_ = 0;
      self->save();
    }
  });
}

void Store::set(const std::string& key, json value) {
  data_[key] = std::move(value);
  changed();
}

std::optional<json> Store::get(const std::string& key) const {
  const auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

bool Store::has(const std::string& key) const {
  return data_.contains(key);
}

bool Store::erase(const std::string& key) {
  const bool existed = data_.erase(key) > 0;
  // Erasing an absent key changes nothing, so it causes no write.
  if (existed) changed();
  return existed;
}

void Store::clear() {
  data_ = json::object();
  changed();
}

void Store::reset() {
  data_ = defaults_;
  changed();
}

json Store::keys() const {
  json out = json::array();
  for (const auto& [k, v] : data_.items()) out.push_back(k);
  return out;
}

json Store::values() const {
  json out = json::array();
  for (const auto& [k, v] : data_.items()) out.push_back(v);
  return out;
}

json Store::entries() const {
  json out = json::array();
  for (const auto& [k, v] : data_.items()) out.push_back(json::array({k, v}));
  return out;
}

std::size_t Store::length() const {
  return data_.size();
}

// Replaces the in-memory data, dropping unsaved edits, and schedules no save of its own. Returns
// false when the defaults were applied.
bool Store::reload() {
  if (auto doc = read_json_object(file_)) {
    data_ = std::move(*doc);
    return true;
  }
  // Only a file whose text can be read but is not an object is put aside; when no text can be
  // read, the defaults apply without a rename.
  if (read_text(file_)) keep_aside();
  data_ = defaults_;
  return false;
}

void Store::keep_aside() {
  const auto stamp =
      fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::chrono::system_clock::to_time_t(platform_.now())));
  const fs::path aside = file_.parent_path() / (file_.filename().string() + ".unreadable-" + stamp);
  std::error_code ec;
  fs::rename(file_, aside, ec);
  if (ec) {
    logging::error("{} is not a JSON object and could not be kept aside ({}); starting with defaults",
                   file_.filename().string(), ec.message());
  } else {
    logging::error("{} is not a JSON object: kept aside as {}; starting with defaults", file_.filename().string(),
                   aside.filename().string());
  }
}

bool Store::save() {
  // An explicit save covers the edits the timer was waiting for, so the later write is cancelled.
  if (timer_) {
    platform_.clear_timeout(timer_);
    timer_ = 0;
  }
  std::error_code ec;
  // The error is ignored here because a folder that could not be made shows up as a failed write
  // below.
  fs::create_directories(file_.parent_path(), ec);
  const bool ok = write_text_atomic(file_, data_.dump(2));
  if (!ok) logging::warn("Could not save store {}", file_.filename().string());
  return ok;
}

StoreRegistry::StoreRegistry(Platform& platform) : platform_(platform) {}

fs::path StoreRegistry::resolve(const std::string& path) const {
  const fs::path rel(path);
  if (path.empty() || rel.is_absolute() || path.find('\0') != std::string::npos) {
    throw std::invalid_argument("Chemin de stockage invalide : " + path);
  }
  // Any ".." part is refused, even in "a/../b", which would stay inside the folder.
  for (const auto& part : rel) {
    if (part == "..") throw std::invalid_argument("Chemin de stockage invalide : " + path);
  }
  // Normalising makes "./settings.json" and "settings.json" the same map key, and so the same
  // store.
  return (platform_.data_dir() / rel).lexically_normal();
}

std::shared_ptr<Store> StoreRegistry::find(const std::string& path) const {
  const auto it = stores_.find(resolve(path));
  return it == stores_.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Store> StoreRegistry::load(const std::string& path, const json& options) {
  const fs::path file = resolve(path);
  // A live store is returned as it is: the options of this later call, defaults included, are
  // ignored.
  if (auto existing = stores_[file].lock()) return existing;
  json defaults = json::object();
  std::optional<std::chrono::milliseconds> auto_save = kAutoSaveDelay;
  if (options.is_object()) {
    if (options.contains("defaults") && options["defaults"].is_object()) defaults = options["defaults"];
    if (options.contains("autoSave")) {
      const auto& a = options["autoSave"];
      // False turns auto-save off and an unsigned number sets the delay in milliseconds, so 250
      // waits 250 ms. Other values, such as true, leave the standard delay.
      if (a.is_boolean() && !a.get<bool>()) auto_save.reset();
      if (a.is_number_unsigned()) auto_save = std::chrono::milliseconds(a.get<std::uint64_t>());
    }
  }
  auto store = std::make_shared<Store>(platform_, file, defaults, auto_save);
  stores_[file] = store;
  return store;
}

}  // namespace tv
