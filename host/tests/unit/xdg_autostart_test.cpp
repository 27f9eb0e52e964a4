#include "lib/xdg_autostart.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_platform.hpp"
#include "lib/json_file.hpp"

namespace tv {
namespace {

TEST(XdgAutostart, EnableWritesAnEntryWithTheAutostartArgument) {
  testing::TempDir dir;
  XdgAutostart a(dir.path(), "/opt/Tunevara Desktop/tunevara");
  EXPECT_EQ(a.is_enabled(), false);
  ASSERT_TRUE(a.enable());
  EXPECT_EQ(a.entry_path(), dir.path() / "autostart" / "com.tunevara.desktop.desktop");
  const auto text = *read_text(a.entry_path());
  EXPECT_NE(text.find("Exec=\"/opt/Tunevara Desktop/tunevara\" --autostart\n"), std::string::npos);
  EXPECT_EQ(a.is_enabled(), true);
  ASSERT_TRUE(a.disable());
  EXPECT_EQ(a.is_enabled(), false);
  EXPECT_TRUE(a.disable());  // already absent
}

TEST(XdgAutostart, HiddenEntryCountsAsDisabled) {
  testing::TempDir dir;
  XdgAutostart a(dir.path(), "/usr/bin/tunevara");
  a.enable();
  std::ofstream(a.entry_path(), std::ios::app) << "Hidden=true\n";
  EXPECT_EQ(a.is_enabled(), false);
  a.enable();  // enabling again rewrites a clean entry
  EXPECT_EQ(a.is_enabled(), true);
}

TEST(XdgAutostart, ExecQuoting) {
  EXPECT_EQ(desktop_exec_quote("/usr/bin/tunevara"), "/usr/bin/tunevara");
  EXPECT_EQ(desktop_exec_quote("/a b/x"), "\"/a b/x\"");
  EXPECT_EQ(desktop_exec_quote("/a$b"), "\"/a\\\\$b\"");
  EXPECT_EQ(desktop_exec_quote("/100%"), "\"/100%%\"");
}

}  // namespace
}  // namespace tv
