#pragma once
// Host events to the page's listeners (plugin:event|listen). Start-up events
// sent before the page listens are kept and delivered once to the first
// listener of that event.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

class EventHub {
 public:
  // Delivers a script to the page (main world).
  using Deliver = std::function<void(const std::string& script)>;
  explicit EventHub(Deliver deliver);

  std::uint64_t listen(const std::string& event, std::uint64_t handler);
  bool unlisten(const std::string& event, std::uint64_t id);
  // Sends to every listener; returns how many received it.
  std::size_t emit(const std::string& event, const nlohmann::json& payload = nullptr);
  // Like emit, but kept until a listener for the event registers when none does yet.
  void emit_kept(const std::string& event, const nlohmann::json& payload = nullptr);
  // A new document: its listeners are gone (kept events stay kept).
  void page_reset();
  std::size_t kept_count() const { return kept_.size(); }
  std::vector<std::string> kept_events() const {
    std::vector<std::string> out;
    for (const auto& k : kept_) out.push_back(k.event);
    return out;
  }

  static std::string callback_script(std::uint64_t handler, const nlohmann::json& message);

 private:
  struct Listener {
    std::string event;
    std::uint64_t id;
    std::uint64_t handler;
  };
  struct Kept {
    std::string event;
    nlohmann::json payload;
  };
  void deliver(const Listener& l, const nlohmann::json& payload);
  Deliver deliver_;
  std::uint64_t next_id_ = 1;
  std::vector<Listener> listeners_;
  std::vector<Kept> kept_;
};

}  // namespace tv
