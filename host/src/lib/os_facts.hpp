#pragma once
// Operating-system facts for the page: platform, version, locale.
#include <string>

#include "platform/platform.hpp"

namespace tv {

// "fr_FR.UTF-8" -> "fr-FR"; "C"/"POSIX"/empty -> "en-US".
std::string bcp47_from_posix_locale(const std::string& posix);
// VERSION_ID of an os-release text, else "unknown".
std::string version_from_os_release(const std::string& text);
OsFacts detect_linux_os_facts();
// The script that sets window.__TUNEVARA_OS__ before the page's scripts.
std::string os_facts_script(const OsFacts& facts);

}  // namespace tv
