#pragma once
// Named commands from the page: JSON arguments in, a JSON result or an error
// string out. Only the window "main" on the app's own origin (or the vendor's
// three TLS origins) may call.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tv {

struct CallContext {
  std::string window_label;
  std::string origin;  // scheme://host[:port] of the calling page
};

// Answers one call exactly once; dropping it unanswered rejects the call.
class Reply {
 public:
  using Fn = std::function<void(bool ok, const nlohmann::json& value)>;
  explicit Reply(Fn fn);
  Reply(Reply&&) noexcept = default;
  Reply& operator=(Reply&&) noexcept = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply();
  void resolve(const nlohmann::json& value);
  void reject(const std::string& error);

 private:
  Fn fn_;
};

// Thrown by command handlers: the text goes back to the page.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Bridge {
 public:
  using AsyncHandler = std::function<void(const nlohmann::json& args, const CallContext& ctx, Reply reply)>;
  using SyncHandler = std::function<nlohmann::json(const nlohmann::json& args)>;

  explicit Bridge(std::vector<std::string> allowed_origins);
  void add(const std::string& command, SyncHandler handler);
  void add_async(const std::string& command, AsyncHandler handler);
  bool allowed(const CallContext& ctx) const;
  void dispatch(const std::string& command, const nlohmann::json& args, const CallContext& ctx, Reply reply) const;
  // Parses the page's message {"cmd": ..., "args": {...}} and dispatches it.
  void dispatch_message(const std::string& message, const CallContext& ctx, Reply reply) const;
  const std::vector<std::string>& allowed_origins() const { return allowed_origins_; }

 private:
  std::vector<std::string> allowed_origins_;
  std::map<std::string, AsyncHandler> handlers_;
};

// Argument helpers that answer clear errors for missing or mistyped fields.
const nlohmann::json& arg(const nlohmann::json& args, const char* name);
std::string arg_string(const nlohmann::json& args, const char* name);
std::uint64_t arg_u64(const nlohmann::json& args, const char* name);

// The vendor's own origins that may call the bridge besides the app's.
std::vector<std::string> default_allowed_origins(const std::string& local_origin, const std::string& vendor_domain);
// "scheme://host[:port]" of a URL, lower-cased; empty when it has none.
std::string origin_of(const std::string& url);

}  // namespace tv
