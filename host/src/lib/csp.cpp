/*
 * Assembles the content security policy as one header value from a set of hosts, script hashes and
 * a nonce. build_csp_hosts fills the hosts from the build settings, and build_csp writes one
 * directive after another into a list and joins them at the end. Sources are appended through add,
 * which puts a space before each and so expects a list that already has its first entry.
 */
#include "lib/csp.hpp"

#include <sstream>

#include "build_config.hpp"

namespace tv {

// Splits on any run of whitespace, so extra spaces give no empty words and an empty text gives an
// empty list.
std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

CspHosts build_csp_hosts() {
  CspHosts h;
  h.api_host = build::kApiHost;
  h.supabase_domain = build::kSupabaseDomain;
  h.posthog_hosts = split_words(build::kPosthogHosts);
  h.sentry_domain = build::kSentryDomain;
  h.turnstile_host = build::kTurnstileHost;
  h.company_search_host = build::kCompanySearchHost;
  h.media_host = build::kMediaHost;
  h.vendor_domain = build::kVendorDomain;
  h.update_host = build::kUpdateHost;
  h.ipc_origin = build::kIpcOrigin;
  return h;
}

namespace {
void add(std::string& s, const std::string& source) {
  if (source.empty()) return;
  s += ' ';
  s += source;
}
std::string ws_of(const std::string& http_origin) {
  if (http_origin.rfind("https://", 0) == 0) return "wss://" + http_origin.substr(8);
  if (http_origin.rfind("http://", 0) == 0) return "ws://" + http_origin.substr(7);
  return {};
}
}  // namespace

std::string build_csp(const CspInputs& in) {
  const auto& h = in.hosts;
  std::vector<std::pair<std::string, std::string>> d;

  // base-uri and form-action do not fall back to default-src, so they have to be stated
  // themselves.
  d.emplace_back("base-uri", "'self'");

  std::string connect = "'self' ipc:";
  add(connect, h.ipc_origin);
  if (!h.local_service_origin.empty()) {
    add(connect, h.local_service_origin);
    add(connect, ws_of(h.local_service_origin));
  }
  add(connect, "https://" + h.api_host);
  add(connect, "wss://" + h.api_host);
  add(connect, "https://*." + h.supabase_domain);
  add(connect, "wss://*." + h.supabase_domain);
  for (const auto& p : h.posthog_hosts) add(connect, "https://" + p);
  add(connect, "https://*." + h.sentry_domain);
  add(connect, "https://" + h.turnstile_host);
  if (!h.company_search_host.empty()) add(connect, "https://" + h.company_search_host);
  if (!h.update_host.empty()) add(connect, "https://" + h.update_host);
  d.emplace_back("connect-src", connect);

  d.emplace_back("default-src", "'self'");
  d.emplace_back("font-src", "'self' data:");
  d.emplace_back("form-action", "'self'");
  d.emplace_back("frame-src", "https://" + h.turnstile_host);

  std::string img = "'self' data: blob:";
  // The wildcard matches subdomains only, not the bare domain.
  add(img, "https://*." + h.vendor_domain);
  add(img, "https://" + h.media_host);
  d.emplace_back("img-src", img);

  std::string media = "'self' blob:";
  add(media, "https://" + h.media_host);
  add(media, "https://*." + h.vendor_domain);
  d.emplace_back("media-src", media);

  d.emplace_back("object-src", "'none'");

  std::string script = "'self'";
  add(script, "https://" + h.turnstile_host);
  // Hashes arrive with their single quotes; the nonce arrives bare and gets its quotes and prefix
  // below.
  for (const auto& hash : in.script_hashes) add(script, hash);
  if (!in.nonce.empty()) add(script, "'nonce-" + in.nonce + "'");
  d.emplace_back("script-src", script);

  // A hash or nonce in style-src would switch 'unsafe-inline' off and break the
  // styles that libraries insert at run time; 'unsafe-inline' already admits
  // the pages' inline styles, so their hashes are not listed here.
  d.emplace_back("style-src", "'self' 'unsafe-inline'");

  std::string out;
  for (const auto& [name, sources] : d) {
    // The separator goes before each directive but the first, so the value starts "base-uri
    // 'self'; connect-src" and has no trailing semicolon.
    if (!out.empty()) out += "; ";
    out += name;
    out += ' ';
    out += sources;
  }
  return out;
}

}  // namespace tv
