#pragma once
// One logger, target "app_lib": standard output plus <log dir>/Tunevara.log,
// capped at 40000 bytes (one older file is kept beside it).
#include <filesystem>
#include <memory>

#include <spdlog/spdlog.h>

namespace tv::logging {

inline constexpr std::size_t kLogFileCap = 40000;

// Sets up the logger; a log folder that cannot be created leaves standard output only.
void init(const std::filesystem::path& log_dir);
std::shared_ptr<spdlog::logger> get();

template <typename... Args>
void info(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  get()->info(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void warn(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  get()->warn(fmt, std::forward<Args>(args)...);
}
template <typename... Args>
void error(spdlog::format_string_t<Args...> fmt, Args&&... args) {
  get()->error(fmt, std::forward<Args>(args)...);
}

}  // namespace tv::logging
