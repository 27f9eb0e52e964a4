#include "lib/os_facts.hpp"

#include <gtest/gtest.h>

#include "platform/linux/os_release.hpp"

namespace tv {
namespace {

TEST(OsFacts, LocaleAndVersion) {
  EXPECT_EQ(bcp47_from_posix_locale("fr_FR.UTF-8"), "fr-FR");
  EXPECT_EQ(bcp47_from_posix_locale("fr_CA@euro"), "fr-CA");
  EXPECT_EQ(bcp47_from_posix_locale("C.UTF-8"), "en-US");
  EXPECT_EQ(bcp47_from_posix_locale(""), "en-US");
  EXPECT_EQ(linux_desktop::version_from_os_release("NAME=\"Debian\"\nVERSION_ID=\"12\"\n"), "12");
  EXPECT_EQ(linux_desktop::version_from_os_release("NAME=x\n"), "unknown");
  const auto script = os_facts_script({"linux", "12", "fr-FR"});
  EXPECT_NE(script.find("__TUNEVARA_OS__"), std::string::npos);
  EXPECT_NE(script.find(R"({"locale":"fr-FR","platform":"linux","version":"12"})"), std::string::npos);
}

}  // namespace
}  // namespace tv
