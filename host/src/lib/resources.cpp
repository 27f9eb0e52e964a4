/*
 * Hands out increasing ids for shared objects; closing one drops only the table's reference.
 */
#include "lib/resources.hpp"

namespace tv {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  const std::uint32_t rid = next_++;
  items_.emplace(rid, std::move(resource));
  return rid;
}

bool ResourceTable::close(std::uint32_t rid) {
  return items_.erase(rid) > 0;
}

}  // namespace tv
