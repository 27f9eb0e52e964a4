#pragma once
// Fixed identity and window configuration of the desktop host.
#include <string_view>

#include "build_config.hpp"

namespace tv::identity {
inline constexpr std::string_view kProductName = "Tunevara";
// The version has one source: project(VERSION) in CMakeLists.txt.
inline constexpr std::string_view kVersion = build::kVersion;
inline constexpr std::string_view kArch = build::kArch;
inline constexpr std::string_view kUpdateTarget = "linux";
inline constexpr std::string_view kIdentifier = "com.tunevara.desktop";
inline constexpr std::string_view kPackageName = "tunevara-desktop";
// Name of the Debian package (tunevara_<version>_<arch>.deb).
inline constexpr std::string_view kDebianPackage = "tunevara";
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
