// The process-wide log: safe without a file, levels, switching files, and the traffic the proxy
// records (never a password).
#include "easysoap/soap_debugger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "common/misbehaving_servers.h"
#include "common/server_process.h"
#include "easysoap/soap_proxy.h"

namespace tssoap::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SoapDebuggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tssoap-log-XXXXXX";
    int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = pattern;
    second_ = path_ + ".second";
  }
  void TearDown() override {
    SOAPDebugger::Close();
    SOAPDebugger::SetMessageLevel(0);
    std::remove(path_.c_str());
    std::remove(second_.c_str());
  }
  std::string path_;
  std::string second_;
};

TEST_F(SoapDebuggerTest, WritesNothingAndFailsNothingWithoutAFile) {
  SOAPDebugger::Close();
  SOAPDebugger::Close();
  SOAPDebugger::SetMessageLevel(1000);
  SOAPDebugger::Write(1, "nowhere\n", 8);
  SOAPDebugger::Write(1, nullptr, 5);
  EXPECT_FALSE(SOAPDebugger::IsLogging(1));
  EXPECT_FALSE(SOAPDebugger::SetFile("/nonexistent-dir/x.log"));
  EXPECT_FALSE(SOAPDebugger::SetFile(nullptr));
  SOAPDebugger::Write(1, "still nowhere\n", 14);
}

TEST_F(SoapDebuggerTest, WritesBytesUnchangedUpToTheLevelSet) {
  ASSERT_TRUE(SOAPDebugger::SetFile(path_.c_str()));
  SOAPDebugger::SetMessageLevel(10);
  SOAPDebugger::Write(1, "Connection Cached\nTRAILING", 18);
  SOAPDebugger::Write(10, "at the level\n", 13);
  SOAPDebugger::Write(11, "above the level\n", 16);
  SOAPDebugger::Write(1, std::string("a\0b\n", 4).data(), 4);
  EXPECT_EQ(ReadFile(path_), std::string("Connection Cached\nat the level\na\0b\n", 35));
}

TEST_F(SoapDebuggerTest, ASecondFileTakesOverAndTheFirstIsAppendedTo) {
  ASSERT_TRUE(SOAPDebugger::SetFile(path_.c_str()));
  SOAPDebugger::SetMessageLevel(1000);
  SOAPDebugger::Write(1, "one\n", 4);
  ASSERT_TRUE(SOAPDebugger::SetFile(second_.c_str()));
  SOAPDebugger::Write(1, "two\n", 4);
  ASSERT_TRUE(SOAPDebugger::SetFile(path_.c_str()));
  SOAPDebugger::Write(1, "three\n", 6);
  SOAPDebugger::Close();
  SOAPDebugger::Write(1, "after close\n", 12);
  EXPECT_EQ(ReadFile(path_), "one\nthree\n");
  EXPECT_EQ(ReadFile(second_), "two\n");
}

TEST_F(SoapDebuggerTest, RecordsEachRequestAndAnswerWithoutCredentials) {
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r>done</ns:r>")));
  ASSERT_TRUE(server.Started());
  ASSERT_TRUE(SOAPDebugger::SetFile(path_.c_str()));

  for (int level : {SOAPDebugger::kTraffic - 1, SOAPDebugger::kTraffic}) {
    SOAPDebugger::SetMessageLevel(level);
    std::string url = "http://alice:pa55w0rd@127.0.0.1:" + std::to_string(server.Port()) + "/svc";
    SOAPProxy* proxy = InitSOAPProxy(url.c_str(), 10, 2);
    SOAPMethod method("ping", kSampleNamespace, "urn:ping", false);
    method.AddParameter("level").SetString(std::to_string(level).c_str());
    proxy->Execute(method);
    DeleteSOAPProxy(proxy);
  }
  std::string log = ReadFile(path_);
  EXPECT_THAT(log, Not(HasSubstr("<level>9</level>"))) << "below the traffic level";
  EXPECT_THAT(log, HasSubstr("POST http://127.0.0.1:" + std::to_string(server.Port()) +
                             "/svc (SOAPAction \"urn:ping\")\n"));
  EXPECT_THAT(log, HasSubstr("<level>10</level>"));
  EXPECT_THAT(log, HasSubstr("HTTP 200 text/xml\n"));
  EXPECT_THAT(log, HasSubstr("<ns:r>done</ns:r>"));
  EXPECT_THAT(log, Not(HasSubstr("pa55w0rd")));
  EXPECT_THAT(log, Not(HasSubstr("alice")));
  EXPECT_THAT(log, Not(HasSubstr("Authorization")));
}

}  // namespace
}  // namespace tssoap::test
