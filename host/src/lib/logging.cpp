/*
 * Builds the shared logger and hands it out under a mutex. init adds a rotating file to standard
 * output when it can; get creates a logger on standard output alone if nothing was set up before.
 */
#include "lib/logging.hpp"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <mutex>

#include "lib/identity.hpp"

namespace tv::logging {

namespace {
std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;

std::shared_ptr<spdlog::logger> make(std::vector<spdlog::sink_ptr> sinks) {
  auto logger = std::make_shared<spdlog::logger>("app_lib", sinks.begin(), sinks.end());
  logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [%n] %v");
  logger->set_level(spdlog::level::info);
  // Each record at info or above is flushed at once, so a crash loses little of the log.
  logger->flush_on(spdlog::level::info);
  return logger;
}
}  // namespace

void init(const std::filesystem::path& log_dir) {
  std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stdout_sink_mt>()};
  try {
    std::filesystem::create_directories(log_dir);
    const auto file = log_dir / (std::string(identity::kProductName) + ".log");
    sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kLogFileCap, 1));
  } catch (const std::exception&) {
    // Standard output only.
  }
  // The sinks are opened before the lock, so file work does not hold up threads that call get.
  std::lock_guard lock(g_mutex);
  g_logger = make(std::move(sinks));
}

std::shared_ptr<spdlog::logger> get() {
  std::lock_guard lock(g_mutex);
  if (!g_logger) g_logger = make({std::make_shared<spdlog::sinks::stdout_sink_mt>()});
  return g_logger;
}

}  // namespace tv::logging
