/*
 * Turns host events into scripts that call back into the page, one script per matching listener.
 * listen and emit both go through deliver, which wraps event name, listener id and payload into
 * one message. emit_kept stores what reached nobody, and the next listen for that event takes it
 * out again, oldest first.
 */
#include "lib/events.hpp"

#include <algorithm>

namespace tv {

using nlohmann::json;

EventHub::EventHub(Deliver deliver) : deliver_(std::move(deliver)) {}

std::string EventHub::callback_script(std::uint64_t handler, const json& message) {
  // The JSON text is a valid JavaScript expression; U+2028/2029 are escaped by dump(ensure_ascii).
  return "window.__TUNEVARA_INTERNALS__&&window.__TUNEVARA_INTERNALS__.runCallback(" + std::to_string(handler) + "," +
         message.dump(-1, ' ', true, json::error_handler_t::replace) + ")";
}

void EventHub::deliver(const Listener& l, const json& payload) {
  if (!deliver_) return;
  deliver_(callback_script(l.handler, json{{"event", l.event}, {"id", l.id}, {"payload", payload}}));
}

std::uint64_t EventHub::listen(const std::string& event, std::uint64_t handler) {
  const Listener l{event, next_id_++, handler};
  listeners_.push_back(l);
  // Hand over what was kept for this event, once.
  auto it = kept_.begin();
  while (it != kept_.end()) {
    if (it->event == event) {
      deliver(l, it->payload);
      it = kept_.erase(it);
    } else {
      ++it;
    }
  }
  return l.id;
}

bool EventHub::unlisten(const std::string& event, std::uint64_t id) {
  const auto before = listeners_.size();
  // An empty event name matches on the id alone; otherwise both must agree.
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && (event.empty() || l.event == event); });
  return listeners_.size() != before;
}

std::size_t EventHub::emit(const std::string& event, const json& payload) {
  std::size_t n = 0;
  // Iterating the member itself would break if the vector grew or shrank during a delivery.
  const auto snapshot = listeners_;  // a callback may listen or unlisten
  for (const auto& l : snapshot) {
    if (l.event == event) {
      deliver(l, payload);
      ++n;
    }
  }
  return n;
}

void EventHub::emit_kept(const std::string& event, const json& payload) {
  // Storing happens only on zero receivers, so an event is either sent or kept, not both.
  if (emit(event, payload) == 0) kept_.push_back({event, payload});
}

void EventHub::page_reset() {
  listeners_.clear();
}

}  // namespace tv
