/*
 * Runs blocking HTTP transfers through libcurl, one easy handle per call. get and download prepare
 * a Sink, which perform links to the handle and to the client's cancel flag; curl then feeds
 * on_data and polls on_progress until the transfer ends. A transport failure fills the error text,
 * while a finished exchange fills the status, whatever its code.
 */
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "lib/http.hpp"
#include "lib/identity.hpp"

namespace tv {

namespace {

// curl_global_init must come before other curl use; call_once runs it a single time even when
// clients are built on several threads.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  std::string* body = nullptr;
  std::FILE* file = nullptr;
  const std::function<void(std::uint64_t, std::uint64_t)>* progress = nullptr;
  CURL* curl = nullptr;
  const std::atomic<bool>* cancelled = nullptr;
  bool failed = false;
};

// Called by curl at least once a second during a transfer; non-zero aborts it.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Sink*>(user)->cancelled->load() ? 1 : 0;
}

size_t on_data(char* ptr, size_t size, size_t n, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t len = size * n;
  // Returning 0 for a non-empty chunk makes curl abort the transfer; a cancellation and a failed
  // write both stop it this way.
  if (sink->cancelled && sink->cancelled->load()) return 0;
  if (sink->body) sink->body->append(ptr, len);
  if (sink->file && std::fwrite(ptr, 1, len, sink->file) != len) {
    sink->failed = true;
    return 0;
  }
  if (sink->progress && *sink->progress) {
    // curl reports -1 for an unknown length, which becomes 0 for the caller.
    curl_off_t total = 0;
    curl_easy_getinfo(sink->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    (*sink->progress)(len, total > 0 ? static_cast<std::uint64_t>(total) : 0);
  }
  return len;
}

class CurlClient : public HttpClient {
 public:
  CurlClient() { global_init(); }

  // The flag is not cleared again: running transfers see it in the callbacks, later ones at the
  // top of perform.
  void cancel_all() override { cancelled_ = true; }

  HttpResponse get(const std::string& url) override {
    HttpResponse r;
    Sink sink;
    sink.body = &r.body;
    perform(url, sink, r);
    return r;
  }

  HttpResponse download(const std::string& url, const std::filesystem::path& dest,
                        const std::function<void(std::uint64_t, std::uint64_t)>& progress) override {
    HttpResponse r;
    Sink sink;
    sink.file = std::fopen(dest.c_str(), "wb");
    if (!sink.file) {
      r.error = "cannot write " + dest.string();
      return r;
    }
    sink.progress = &progress;
    perform(url, sink, r);
    // fclose writes out the last buffered bytes, so a full disk may show only here; an earlier
    // transport error is kept.
    if (std::fclose(sink.file) != 0 && r.error.empty()) r.error = "cannot write " + dest.string();
    if (sink.failed && r.error.empty()) r.error = "cannot write " + dest.string();
    return r;
  }

 private:
  void perform(const std::string& url, Sink& sink, HttpResponse& r) {
    if (cancelled_) {
      r.error = "cancelled";
      return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
      r.error = "curl unavailable";
      return;
    }
    sink.curl = curl;
    const std::string agent = std::string(identity::kPackageName) + "/" + std::string(identity::kVersion);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // Less than 1 byte per second for 60 seconds ends the transfer; no total time limit is set, so
    // a slow but moving download can finish.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // Timeouts must not rely on signals, since transfers run on worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    sink.cancelled = &cancelled_;
    // curl calls the progress function only when NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK) {
      r.error = curl_easy_strerror(rc);
    } else {
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    }
    curl_easy_cleanup(curl);
  }

  std::atomic<bool> cancelled_{false};
};

}  // namespace

std::unique_ptr<HttpClient> make_curl_client() {
  return std::make_unique<CurlClient>();
}

}  // namespace tv
