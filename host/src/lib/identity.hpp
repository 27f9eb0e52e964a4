#pragma once
// Fixed identity and window configuration of the desktop host.
#include <string_view>

namespace tv::identity {
inline constexpr std::string_view kProductName = "Tunevara";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.tunevara.desktop";
inline constexpr std::string_view kPackageName = "tunevara-desktop";
inline constexpr std::string_view kDescription = "Tunevara Desktop — musique B2B retail";
inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kScheme = "tunevara";
inline constexpr std::string_view kLocalOrigin = "tunevara://localhost";
inline constexpr std::string_view kAutostartArg = "--autostart";

inline constexpr int kWindowWidth = 1280;
inline constexpr int kWindowHeight = 800;
inline constexpr int kWindowMinWidth = 960;
inline constexpr int kWindowMinHeight = 640;
}  // namespace tv::identity
