/*
 * Checks the Linux login autostart entry, a desktop file in the "autostart" folder below a given
 * configuration folder. Enabling writes the entry, disabling keeps it but marks it hidden, and the
 * state is read back from the file. The answers have three values: yes, no, and empty when there
 * is no choice on record or the entry cannot be understood.
 */
#include "platform/linux/xdg_autostart.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "fake_platform.hpp"
#include "lib/json_file.hpp"

namespace tv {
namespace {

TEST(XdgAutostart, EnableWritesAnEntryWithTheAutostartArgument) {
  testing::TempDir dir;
  XdgAutostart a(dir.path(), "/opt/Tunevara Desktop/tunevara");
  // Comparing an optional with false fails when it is empty, so this asks for a definite "off",
  // not "unknown".
  EXPECT_EQ(a.is_enabled(), false);
  ASSERT_TRUE(a.enable());
  EXPECT_EQ(a.entry_path(), dir.path() / "autostart" / "com.tunevara.desktop.desktop");
  const auto text = *read_text(a.entry_path());
  // The path contains a space and must be quoted as one argument; the newline in the search text
  // proves that nothing follows --autostart.
  EXPECT_NE(text.find("Exec=\"/opt/Tunevara Desktop/tunevara\" --autostart\n"), std::string::npos);
  EXPECT_EQ(a.is_enabled(), true);
  EXPECT_EQ(a.recorded_choice(), true);
  ASSERT_TRUE(a.disable());
  EXPECT_EQ(a.is_enabled(), false);
  // Switched off, the entry stays with Hidden=true: the owner's "no" can be read back.
  EXPECT_NE(read_text(a.entry_path())->find("Hidden=true\n"), std::string::npos);
  EXPECT_EQ(a.recorded_choice(), false);
  EXPECT_TRUE(a.disable());  // already off
  ASSERT_TRUE(a.enable());
  EXPECT_EQ(read_text(a.entry_path())->find("Hidden="), std::string::npos);
  EXPECT_EQ(a.is_enabled(), true);
}

TEST(XdgAutostart, NoEntryRecordsNoChoice) {
  testing::TempDir dir;
  XdgAutostart a(dir.path(), "/usr/bin/tunevara");
  // With no entry, autostart is off but nobody has chosen so; recorded_choice() keeps that apart
  // from an explicit "no".
  EXPECT_EQ(a.recorded_choice(), std::nullopt);
  EXPECT_EQ(a.is_enabled(), false);
}

TEST(XdgAutostart, EntriesSwitchedOffByHandReadAsDisabled) {
  struct Case {
    const char* line;
    bool enabled;
  };
  // Either key can switch the entry off, with or without spaces around the equals sign. A value
  // that is not a boolean, such as "maybe", leaves it enabled.
  const Case cases[] = {
      {"Hidden=true", false},
      {"Hidden = true", false},
      {"Hidden=false", true},
      {"X-GNOME-Autostart-enabled=false", false},
      {"X-GNOME-Autostart-enabled = false", false},
      {"Hidden=maybe", true},
  };
  for (const auto& c : cases) {
    testing::TempDir dir;
    XdgAutostart a(dir.path(), "/usr/bin/tunevara");
    ASSERT_TRUE(a.enable());
    auto text = *read_text(a.entry_path());
    // Replace a written key rather than adding a duplicate (GKeyFile keeps the last one).
    for (const char* key : {"Hidden", "X-GNOME-Autostart-enabled"}) {
      const auto at = text.find(std::string(key) + "=");
      // The + 1 takes the newline too, so no blank line remains where the key was.
      if (at != std::string::npos) text.erase(at, text.find('\n', at) - at + 1);
    }
    std::ofstream(a.entry_path(), std::ios::trunc) << text << c.line << "\n";
    EXPECT_EQ(a.is_enabled(), c.enabled) << c.line;
    ASSERT_TRUE(a.enable());  // enabling again rewrites a clean entry
    EXPECT_EQ(a.is_enabled(), true) << c.line;
  }
}

TEST(XdgAutostart, UnreadableEntryIsUnknown) {
  testing::TempDir dir;
  XdgAutostart a(dir.path(), "/usr/bin/tunevara");
  std::filesystem::create_directories(a.entry_path().parent_path());
  // Without a group header this is not a key file. The entry exists but cannot be read, which must
  // not be reported as "off".
  std::ofstream(a.entry_path()) << "not a desktop entry\n";
  EXPECT_EQ(a.is_enabled(), std::nullopt);
}

// A plain path stays unquoted. Inside quotes a dollar sign gets a backslash, and a percent sign is
// doubled because a single one starts a field code in Exec lines.
TEST(XdgAutostart, ExecQuoting) {
  EXPECT_EQ(desktop_exec_quote("/usr/bin/tunevara"), "/usr/bin/tunevara");
  EXPECT_EQ(desktop_exec_quote("/a b/x"), "\"/a b/x\"");
  EXPECT_EQ(desktop_exec_quote("/a$b"), "\"/a\\$b\"");
  EXPECT_EQ(desktop_exec_quote("/100%"), "\"/100%%\"");
}

TEST(XdgAutostart, ExecOfAPathWithSpecialCharactersSurvivesTheKeyFile) {
  testing::TempDir dir;
  XdgAutostart a(dir.path(), "/opt/a $b/tunevara");
  ASSERT_TRUE(a.enable());
  // The key file escapes the backslash of the Exec quoting once more.
  EXPECT_NE(read_text(a.entry_path())->find("Exec=\"/opt/a \\\\$b/tunevara\" --autostart\n"), std::string::npos);
}

}  // namespace
}  // namespace tv
