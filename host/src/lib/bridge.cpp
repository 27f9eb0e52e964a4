/*
 * Takes a command message from the page, checks who sends it, runs the handler registered under
 * its name and passes back one answer. A message goes through dispatch_message to dispatch, which
 * gives the handler a Reply that forwards to the caller's own. Synchronous handlers are wrapped as
 * asynchronous ones, so both kinds share one table and one path for errors.
 */
#include "lib/bridge.hpp"

#include <algorithm>

#include "lib/logging.hpp"
#include "lib/url.hpp"

namespace tv {

using nlohmann::json;

Reply::Reply(Fn fn) : fn_(std::move(fn)) {}

Reply::~Reply() {
  // Unanswered: a null error, which the final receiver words as "no answer".
  if (fn_) fn_(false, nullptr);
}

void Reply::resolve(const json& value) {
  if (!fn_) return;
  // fn_ is emptied before the call, so a second answer, even one made from inside the callback,
  // does nothing and the destructor stays quiet.
  auto fn = std::move(fn_);
  fn_ = nullptr;
  fn(true, value);
}

void Reply::reject(const std::string& error) {
  if (!fn_) return;
  auto fn = std::move(fn_);
  fn_ = nullptr;
  fn(false, error);
}

Bridge::Bridge(std::vector<std::string> allowed_origins) : allowed_origins_(std::move(allowed_origins)) {}

void Bridge::add(const std::string& command, SyncHandler handler) {
  handlers_[command] = [handler = std::move(handler)](const json& args, const CallContext&, Reply reply) {
    // If the handler throws, resolve is not reached and the catch in dispatch answers with the
    // exception's text.
    reply.resolve(handler(args));
  };
}

void Bridge::add_async(const std::string& command, AsyncHandler handler) {
  handlers_[command] = std::move(handler);
}

bool Bridge::allowed(const CallContext& ctx) const {
  if (ctx.window_label != "main") return false;
  // Origins are compared as exact text: another scheme, port or subdomain is refused.
  return std::find(allowed_origins_.begin(), allowed_origins_.end(), ctx.origin) != allowed_origins_.end();
}

void Bridge::dispatch(const std::string& command, const json& args, const CallContext& ctx, Reply reply) const {
  if (!allowed(ctx)) {
    logging::warn("Refused command {} from origin {}", command, ctx.origin);
    reply.reject("Commande refusée : origine non autorisée (" + ctx.origin + ")");
    return;
  }
  const auto it = handlers_.find(command);
  if (it == handlers_.end()) {
    reply.reject("Commande inconnue : " + command);
    return;
  }
  // The handler answers through a forwarding reply, so that an exception it
  // throws becomes the error text of the call rather than "no answer".
  auto shared = std::make_shared<Reply>(std::move(reply));
  Reply forward([shared](bool ok, const json& value) {
    if (ok) {
      shared->resolve(value);
    } else if (!value.is_null()) {
      // A null error means the handler dropped its reply, and it is not passed on. After a throw
      // the catch below still has to answer; otherwise the last owner of `shared` lets go and that
      // Reply sends the null error itself.
      shared->reject(value.get<std::string>());
    }
  });
  try {
    it->second(args.is_object() ? args : json::object(), ctx, std::move(forward));
  } catch (const std::exception& e) {
    logging::warn("Command {} failed: {}", command, e.what());
    shared->reject(e.what());
  }
}

void Bridge::dispatch_message(const std::string& message, const CallContext& ctx, Reply reply) const {
  const auto doc = json::parse(message, nullptr, false);
  // A failed parse gives a value that is not an object. The contains test must come before [],
  // which on a const object requires the key to exist.
  if (!doc.is_object() || !doc.contains("cmd") || !doc["cmd"].is_string()) {
    reply.reject("Message du pont invalide");
    return;
  }
  dispatch(doc["cmd"].get<std::string>(), doc.value("args", json::object()), ctx, std::move(reply));
}

const json& arg(const json& args, const char* name) {
  if (!args.is_object() || !args.contains(name)) throw CommandError(std::string("Argument manquant : ") + name);
  return args.at(name);
}

std::string arg_string(const json& args, const char* name) {
  const auto& v = arg(args, name);
  if (!v.is_string()) throw CommandError(std::string("Argument invalide (texte attendu) : ") + name);
  return v.get<std::string>();
}

std::uint64_t arg_u64(const json& args, const char* name) {
  const auto& v = arg(args, name);
  // Parsing stores non-negative integers as unsigned; the second test admits signed values from
  // JSON built in code. 3.0 is a float and is refused.
  if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<std::int64_t>() >= 0)) {
    throw CommandError(std::string("Argument invalide (entier attendu) : ") + name);
  }
  return v.get<std::uint64_t>();
}

std::vector<std::string> default_allowed_origins(const std::string& local_origin, const std::string& vendor_domain) {
  return {local_origin, "https://" + vendor_domain, "https://www." + vendor_domain, "https://app." + vendor_domain};
}

std::string origin_of(const std::string& url) {
  const auto u = parse_url(url);
  if (!u) return {};
  return u->origin();
}

}  // namespace tv
