#pragma once
// Operating-system facts of a Linux desktop: /etc/os-release and the locale variables.
#include <string>

#include "platform/platform.hpp"

namespace tv::linux_desktop {

// VERSION_ID of an os-release text, else "unknown".
std::string version_from_os_release(const std::string& text);
OsFacts detect_os_facts();

}  // namespace tv::linux_desktop
