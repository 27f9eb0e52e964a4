#pragma once
// The content security policy served with every page of the app.
#include <string>
#include <vector>

namespace tv {

struct CspHosts {
  std::string api_host;                    // api.tunevara.app
  std::string supabase_domain;             // supabase.co (any subdomain)
  std::vector<std::string> posthog_hosts;  // EU ingestion host, EU asset host
  std::string sentry_domain;               // ingest.sentry.io (any subdomain)
  std::string turnstile_host;              // challenges.cloudflare.com
  std::string company_search_host;         // recherche-entreprises.api.gouv.fr, or empty
  std::string media_host;                  // media.tunevara.app
  std::string vendor_domain;               // tunevara.app (any subdomain)
  std::string update_host;                 // releases.tunevara.app
  std::string ipc_origin;                  // http://ipc.localhost
  std::string local_service_origin;        // development and test builds: http://127.0.0.1:8787; else empty
};

struct CspInputs {
  CspHosts hosts;
  std::vector<std::string> script_hashes;  // "'sha256-…'"
  std::vector<std::string> style_hashes;
  std::string nonce;  // for the scripts the host injects
};

CspHosts build_csp_hosts();  // the vendor's hosts from this build's settings (no local stand-in)
std::string build_csp(const CspInputs& in);
std::vector<std::string> split_words(const std::string& text);

}  // namespace tv
