// actorder run as a separate process, as people and scripts run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kw::test {
namespace {

struct RunResult {
  int code = -1;
  std::string out;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

RunResult Actorder(const std::string& args) {
  RunResult r;
  std::string cmd = std::string(KW_ACTORDER_EXE) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class ActorderTest : public ::testing::Test {
 protected:
  std::string Pf() { return "--program-folder " + Quote(dir.path()) + " "; }
  TempDir dir;
};

TEST_F(ActorderTest, NewPrintsTheFolderAndRefusesADuplicate) {
  WriteAll(dir.path() + "Kelvor_W.ini", W("[DEFAULT]\r\nNumParty=21\r\nNameParty=Орлов\r\n"));
  RunResult r = Actorder(Pf() + "new 'Ж 15'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, dir.path() + "Acts/Ж_15/\n");
  std::string ini = ReadAll(dir.path() + "Acts/Ж_15/ThisAct.ini");
  EXPECT_NE(ini.find(W("NumAct=Ж 15\r\n")), std::string::npos);
  EXPECT_NE(ini.find(W("NumParty=21\r\nNameParty=Орлов\r\n")), std::string::npos);

  r = Actorder(Pf() + "new 'Ж*15'");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, "Темнота! Такой номер уже есть !\n");
}

TEST_F(ActorderTest, SavePrintsTheCheckMessagesAndComputesHours) {
  ASSERT_EQ(Actorder(Pf() + "new 5").code, 0);
  const std::string act = dir.path() + "Acts/5/";
  // Stage times typed by hand into the column file, one stamp invalid.
  WriteAll(act + "SG1_1.txt", "Time\r\n08:00\r\n10.30\r\n12:00\r\n13:00\r\n17:00\r\n18:00\r\n20:00\r\n");
  WriteAll(act + "SG1_2.txt", "Date\r\n32.01.2002\r\n");
  WriteAll(act + "SG3_2.txt", W("Ф.И.О.\r\nОрлов\r\n"));
  RunResult r = Actorder(Pf() + "save " + Quote(act));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, "В этапах работ были ошибки !!!\n");
  EXPECT_EQ(ReadAll(act + "SG1_1.txt").substr(0, 22), "Time\r\n08:00\r\n10:30\r\n12");
  std::string travel = W("Проезд\r\n3.5\r\n");
  for (int row = 2; row < 15; ++row) travel += "\r\n";
  EXPECT_EQ(ReadAll(act + "SG3_4.txt"), travel);
}

TEST_F(ActorderTest, ShowJsonAndUsageErrors) {
  ASSERT_EQ(Actorder(Pf() + "new 9").code, 0);
  RunResult r = Actorder(Pf() + "show --json " + Quote(dir.path() + "Acts/9"));
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("\"NumAct\": \"9\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"SG1\": {\"columns\": 3, \"rows\": 13"), std::string::npos);
  EXPECT_NE(r.out.find("\"Заказ принят\""), std::string::npos);

  EXPECT_EQ(Actorder(Pf() + "save " + Quote(dir.path() + "Acts")).code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "Acts/SG1_0.txt"));
  EXPECT_EQ(Actorder(Pf() + "frobnicate x").code, 2);
  EXPECT_EQ(Actorder(Pf() + "save " + Quote(dir.path() + "missing")).code, 2);
  EXPECT_EQ(Actorder(Pf() + "save").code, 2);
  EXPECT_EQ(Actorder("").code, 2);
  EXPECT_NE(Actorder("").out.find("usage:"), std::string::npos);
}

TEST_F(ActorderTest, ComposeWritesThePages) {
  WriteAll(dir.path() + "!SYS/Blank1.txt", "No @@@@ here\r\n");
  ASSERT_EQ(Actorder(Pf() + "new 77").code, 0);
  const std::string act = dir.path() + "Acts/77/";
  RunResult r = Actorder(Pf() + "compose " + Quote(act));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(ReadAll(act + "Act-1.txt"), "No 77   here\r\n");
  EXPECT_NE(ReadAll(act + "Act-2.txt").find(W("ГИС и вспомогательные работы")), std::string::npos);
}

}  // namespace
}  // namespace kw::test
