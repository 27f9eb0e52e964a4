#pragma once
// Scripts the host injects at document start.
#include <string>
#include <vector>

namespace tv::bridge_script {

inline constexpr const char* kWorld = "tunevara-bridge";  // isolated world of the relay
inline constexpr const char* kHandler = "tunevara";       // script message handler
inline constexpr const char* kRequestEvent = "__tunevara_bridge_request";
inline constexpr const char* kReplyEvent = "__tunevara_bridge_reply";

// Main world: window.__TUNEVARA_INTERNALS__ (invoke, transformCallback,
// unregisterCallback, runCallback) and window.__TUNEVARA_DESKTOP_HOST__.
std::string main_world();
// Isolated world, top frame only: relays requests of an allowed origin to the host.
std::string relay(const std::vector<std::string>& allowed_origins);
// Wraps a reply for the relay: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
std::string reply_json(bool ok, const std::string& value_or_error_json);

}  // namespace tv::bridge_script
