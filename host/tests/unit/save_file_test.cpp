#include "lib/save_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_platform.hpp"

namespace tv {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct NameCase {
  std::string proposed;
  std::string expected;
};

class CleanName : public ::testing::TestWithParam<NameCase> {};

TEST_P(CleanName, KeepsAPlainFileName) {
  EXPECT_EQ(save_file::clean_name(GetParam().proposed), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CleanName,
    ::testing::Values(NameCase{"certificat-tunevara-TNV-2026-0042.pdf", "certificat-tunevara-TNV-2026-0042.pdf"},
                      NameCase{"../../.config/autostart/x.desktop", "x.desktop"},
                      NameCase{"..\\..\\evil.pdf", "evil.pdf"}, NameCase{"/etc/passwd", "passwd"},
                      NameCase{"a<b>c:d\"e|f?g*h.pdf", "a_b_c_d_e_f_g_h.pdf"},
                      NameCase{std::string("bell\x07\nname.pdf"), "bell__name.pdf"}, NameCase{"..", "document"},
                      NameCase{"", "document"}, NameCase{".pdf", "document.pdf"}, NameCase{"  .hidden ", "hidden"},
                      NameCase{"certificat été.pdf", "certificat été.pdf"}, NameCase{"rapport.pdf. ", "rapport.pdf"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return "case" + std::to_string(param.index); });

TEST(CleanName, CutsLongNamesKeepingTheExtensionAndWholeCharacters) {
  const std::string name = save_file::clean_name(std::string(200, 'e') + "é.pdf");
  EXPECT_LE(name.size(), save_file::kMaxNameBytes);
  EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
  const std::string accents = save_file::clean_name(std::string(300, '\xC3') + ".pdf");
  EXPECT_LE(accents.size(), save_file::kMaxNameBytes);
}

TEST(SaveFile, WritesUnderAFreeNameAndNeverOverwrites) {
  testing::TempDir dir;
  const fs::path folder = dir.path() / "Téléchargements";
  const auto first = save_file::save(folder, "certificat.pdf", std::string("%PDF-1\0x", 8));
  EXPECT_EQ(first, folder / "certificat.pdf");
  EXPECT_EQ(read(first), std::string("%PDF-1\0x", 8));
  const auto second = save_file::save(folder, "certificat.pdf", "two");
  EXPECT_EQ(second, folder / "certificat (1).pdf");
  EXPECT_EQ(read(first), std::string("%PDF-1\0x", 8));
  EXPECT_EQ(read(second), "two");
  EXPECT_FALSE(fs::exists(folder / "certificat (1).pdf.part"));
}

TEST(SaveFile, RefusesWhatItCannotWrite) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "not-a-folder") << "x";
  EXPECT_THROW(save_file::save(dir.path() / "not-a-folder", "a.pdf", "x"), std::runtime_error);
  EXPECT_THROW(save_file::save(dir.path(), "a.pdf", std::string(save_file::kMaxBytes + 1, 'x')), std::runtime_error);
}

}  // namespace
}  // namespace tv
