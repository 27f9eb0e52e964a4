#pragma once
// Blocking HTTP client used from worker threads (libcurl in the product).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tv {

struct HttpResponse {
  long status = 0;
  std::string body;
  std::string error;  // transport error text; empty when a status was received
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual HttpResponse get(const std::string& url) = 0;
  // Streams the body to `dest`; `progress(chunk, total)` after each chunk (total 0 when unknown).
  virtual HttpResponse download(const std::string& url, const std::filesystem::path& dest,
                                const std::function<void(std::uint64_t chunk, std::uint64_t total)>& progress) = 0;
  // Ends every transfer in progress and every later one at once (with an error): the host is exiting.
  virtual void cancel_all() = 0;
};

std::unique_ptr<HttpClient> make_curl_client();

}  // namespace tv
