#pragma once
// Handles ("rid") that the page holds on host objects: stores, pending updates.
#include <cstdint>
#include <map>
#include <memory>

namespace tv {

class Resource {
 public:
  virtual ~Resource() = default;
};

class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  template <typename T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    const auto it = items_.find(rid);
    return it == items_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }
  bool close(std::uint32_t rid);

 private:
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, std::shared_ptr<Resource>> items_;
};

}  // namespace tv
