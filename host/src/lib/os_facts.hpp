#pragma once
// Operating-system facts for the page: platform, version, locale.
#include <string>

#include "platform/platform.hpp"

namespace tv {

// "fr_FR.UTF-8" -> "fr-FR"; "C"/"POSIX"/empty -> "en-US".
std::string bcp47_from_posix_locale(const std::string& posix);
// The script that sets window.__TUNEVARA_OS__ before the page's scripts.
std::string os_facts_script(const OsFacts& facts);

}  // namespace tv
