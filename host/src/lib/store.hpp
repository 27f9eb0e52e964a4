#pragma once
// JSON key-value store files in the application's data folder ("settings.json"),
// shared between the host and the page's handles, saved 100 ms after the last change.
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/resources.hpp"
#include "platform/platform.hpp"

namespace tv {

class Store : public Resource, public std::enable_shared_from_this<Store> {
 public:
  Store(Platform& platform, std::filesystem::path file, nlohmann::json defaults,
        std::optional<std::chrono::milliseconds> auto_save);
  ~Store() override;

  void set(const std::string& key, nlohmann::json value);
  std::optional<nlohmann::json> get(const std::string& key) const;
  bool has(const std::string& key) const;
  bool erase(const std::string& key);
  void clear();
  void reset();  // back to the defaults given at load
  nlohmann::json keys() const;
  nlohmann::json values() const;
  nlohmann::json entries() const;
  std::size_t length() const;
  // Reads the file again. A file that is not a JSON object is renamed aside with a time stamp
  // and logged as an error, so no choice it held is lost without a trace; the defaults apply.
  bool reload();
  bool save();
  const nlohmann::json& data() const { return data_; }

 private:
  void changed();
  void keep_aside();
  Platform& platform_;
  std::filesystem::path file_;
  nlohmann::json defaults_;
  nlohmann::json data_;
  std::optional<std::chrono::milliseconds> auto_save_;
  TimerId timer_ = 0;
};

// Opens stores by relative path; the same path always gives the same store.
class StoreRegistry {
 public:
  static constexpr std::chrono::milliseconds kAutoSaveDelay{100};
  explicit StoreRegistry(Platform& platform);
  // Throws std::invalid_argument for a path that would leave the data folder.
  std::shared_ptr<Store> load(const std::string& path, const nlohmann::json& options = nlohmann::json::object());
  std::shared_ptr<Store> find(const std::string& path) const;
  std::filesystem::path resolve(const std::string& path) const;

 private:
  Platform& platform_;
  std::map<std::filesystem::path, std::weak_ptr<Store>> stores_;
};

}  // namespace tv
