// SOAPProxy against servers of the test's own: what goes out on the wire (headers, credentials,
// style), what comes back (compressed, chunked, multi-reference), and each way a server or the
// network can fail, by exception type and text, with short time-outs so nothing hangs. And the
// process-wide log: safe without a file, levels, switching files, and the traffic the proxy
// records (never a password).
#include "easysoap/soap_proxy.h"

#include <curl/curl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/misbehaving_servers.h"
#include "common/tiny_proxy.h"
#include "easysoap/library_test_support.h"
#include "easysoap/soap_debugger.h"
#include "easysoap/soap_parser.h"

namespace tssoap::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

std::string ReadFile(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// echoString on a new proxy.
Outcome CallOnce(const std::string& url, long timeout = 10) {
  SOAPMethod method("echoString", kSampleNamespace, "", false);
  method.AddParameter("input").SetString("x");
  return Call(*NewProxy(url, timeout), method);
}

// The user part becomes Basic credentials (as written, "%xx" too; an unescaped "@" belongs to the
// password), the action a quoted SOAPAction header (none for no action), and the method's binding
// style, else the proxy's, decides whether the body is encoded.
TEST(SoapProxyTest, WritesTheRequestAsTheAddressAndTheMethodSay) {
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  struct Case {
    const char* userPart;
    const char* authorization;  // empty: none
    const char* action;
    const char* header;  // empty: none
    int proxyStyle;
    int methodStyle;
    bool encoded;
  };
  const Case cases[] = {
      {"", "", nullptr, "", 1, 0, false},
      {"alice:secret@", "Basic YWxpY2U6c2VjcmV0", "", "\"\"", 1, 2, true},
      {"alice@", "Basic YWxpY2U6", "urn:x#echo", "\"urn:x#echo\"", 2, 0, true},
      {"al%20ice:p%40ss%3Aw@", "Basic YWwlMjBpY2U6cCU0MHNzJTNBdw==", "a\"b\\c", "\"a\\\"b\\\\c\"",
       2, 1, false},
      {"bob:p@ss:w@", "Basic Ym9iOnBAc3M6dw==", "", "\"\"", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userPart);
    SOAPMethod method("m", kSampleNamespace, c.action, false);
    method.bindingStyle = c.methodStyle;
    std::string url = "http://" + (c.userPart + server.Url("/s").substr(7));
    ASSERT_EQ(Call(*NewProxy(url, 10, c.proxyStyle), method).thrown, "");
    HttpRequest request = server.Requests().back();
    EXPECT_EQ(request.method + " " + request.target, "POST /s");
    EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(request.Header("Authorization"), c.authorization);
    EXPECT_EQ(request.Header("SOAPAction"), c.header);
    EXPECT_EQ(request.headerBlock.find("SOAPAction:") == std::string::npos, c.action == nullptr);
    EXPECT_EQ(request.body.find("encodingStyle") != std::string::npos, c.encoded);
  }
}

// The transport writes the User-Agent and Accept-Encoding lines into its own header list, made
// once, and hands libcurl the address parsed once (libcurl would format the lines and parse the
// address anew for every request); the request stays, byte for byte, what libcurl writes when it
// does both itself.
TEST(SoapProxyTest, WritesTheRequestHeadLibcurlWouldWrite) {
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  const std::pair<const char*, const char*> cases[] = {
      {"/s", nullptr}, {"/s", ""}, {"/a%20b/./c/../s?q=1&r=%7e#f", "urn:x#echo"}};
  for (auto [path, action] : cases) {
    SCOPED_TRACE(std::string(path) + (action != nullptr ? action : " (no action)"));
    ASSERT_EQ(
        Call(*NewProxy(server.Url(path)), SOAPMethod("m", kSampleNamespace, action, false)).thrown,
        "");
    const HttpRequest ours = server.Requests().back();
    curl_slist* lines = nullptr;
    for (const std::string& line : std::vector<std::string>{
             "Content-Type: text/xml; charset=utf-8", "Accept: text/xml",
             "Expect:", action != nullptr ? "SOAPAction: " + ours.Header("SOAPAction") : ""}) {
      if (!line.empty()) lines = curl_slist_append(lines, line.c_str());
    }
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, server.Url(path).c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "tssoapclient90");
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, ours.body.c_str());
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION,
        +[](char*, size_t size, size_t count, void*) { return size * count; });
    EXPECT_EQ(curl_easy_perform(curl), CURLE_OK);
    curl_easy_cleanup(curl);
    curl_slist_free_all(lines);
    const HttpRequest theirs = server.Requests().back();
    EXPECT_EQ(ours.method + " " + ours.target, theirs.method + " " + theirs.target);
    EXPECT_EQ(ours.headerBlock, theirs.headerBlock);
  }
}

// After a broken connection and after an action that would inject a header (refused unsent), the
// proxy calls again, and keeps its new connection between calls.
TEST(SoapProxyTest, AKeptProxyRecoversAndKeepsItsConnection) {
  std::atomic<int> requests{0};
  LoopbackHttpServer server([&requests](HttpConnection& connection, const HttpRequest&) {
    if (++requests == 1) return connection.Close();
    connection.Send(HttpResponse(200, "OK", "text/xml", SoapEnvelope("<ns:r>fine</ns:r>")));
  });
  ProxyPtr proxy = NewProxy(server.Url());
  SOAPMethod method("m", kSampleNamespace, "", false);
  EXPECT_EQ(Call(*proxy, method).thrown, "SOAPSocketException");
  Outcome refused = Call(*proxy, SOAPMethod("m", kSampleNamespace, "a\r\nX-Injected: y", false));
  EXPECT_EQ(refused.thrown, "SOAPException");
  EXPECT_THAT(refused.text, HasSubstr("control character"));
  EXPECT_STREQ(proxy->Execute(method).GetMethod().GetString().CStr(), "fine");
  EXPECT_STREQ(proxy->Execute(method).GetMethod().GetString().CStr(), "fine");
  EXPECT_EQ(requests, 3) << "the refused call sent nothing";
  EXPECT_EQ(server.Connections(), 2);
}

// Every failure but a fault names the server.
TEST(SoapProxyTest, EachServerAnswerGivesItsOutcome) {
  const char *xml = "text/xml", *socket = "SOAPSocketException", *plain = "SOAPException";
  const std::string text = "a long answer " + std::string(70000, 'q');
  const std::string answer =
      SoapEnvelope("<ns:echoStringResponse><result>" + text + "</result></ns:echoStringResponse>");
  const std::string chunk = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";
  struct Case {
    LoopbackHttpServer::Responder responder;
    const char* thrown;  // empty: nothing
    std::string part;    // of the text thrown, or of the result's text
    const char* otherPart = "";
    long timeout = 1;
  };
  const Case cases[] = {
      {Sends(HttpResponse(200, "OK", xml, Gzip(answer), "Content-Encoding: gzip\r\n")), "", text},
      {Sends(ChunkedHttpResponse(200, "text/xml; charset=\"utf-8\"", answer, 1000)), "", text},
      {AnswerWith(202, "", ""), "", ""},  // accepted: an empty answer
      {AnswerWith(204, "", ""), "", ""},
      {NeverAnswers(), socket,
       "Timed out waiting for 127.0.0.1:", "within the time-out of 1 seconds"},
      {ClosesMidResponse(), socket, "The connection broke off with 127.0.0.1:"},
      {AnswersHtml500(), plain, "answered HTTP 500 without a SOAP fault (Content-Type text/html",
       "500 Internal Server"},
      {AnswersMalformedXml(), plain,
       "(HTTP 200, Content-Type text/xml; charset=utf-8) is not a usable SOAP message",
       "mismatched tag"},
      {AnswersBillionLaughs(), plain, "document type declaration, which SOAP doesn't allow"},
      {AnswerWith(200, xml, ""), plain, "answered HTTP 200 with no SOAP message (empty body)"},
      {AnswerWith(200, xml, "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'/>"),
       plain, "envelope has no Body"},
      {AnswerWith(404, xml, SoapEnvelope("<ns:r/>")), plain,
       "answered HTTP 404 with a SOAP message that is no fault"},
      {AnswerWith(200, xml,
                  SoapEnvelope("<SOAP-ENV:Fault><faultcode>Client</faultcode>"
                               "<faultstring>nope</faultstring></SOAP-ENV:Fault>")),
       "SOAPFaultException", "<tssp_fstring>nope</tssp_fstring>"},
      {Sends(HttpResponse(302, "Found", "text/html", "", "Location: http://127.0.0.1:1/x\r\n")),
       plain, "answered HTTP 302"},  // a redirect is not followed
      // libcurl calls a header line beyond its limit a memory failure
      {Sends(HttpResponse(200, "OK", xml, answer, "X-Big: " + std::string(1 << 20, 'h') + "\r\n")),
       plain, "has a header larger than the HTTP library takes (102400 bytes in one header line"},
      {Sends(HttpResponse(200, "OK", xml, answer,
                          [] {
                            std::string lines;
                            for (int i = 0; i < 400; ++i)
                              lines +=
                                  "X-" + std::to_string(i) + ": " + std::string(1000, 'h') + "\r\n";
                            return lines;
                          }())),
       plain, "has a header larger than the HTTP library takes"},
      {[](HttpConnection& c, const HttpRequest&) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 104857600\r\n\r\n<");
         c.HoldOpen();
       },
       plain, "larger than the limit of 67108864 bytes"},
      {[&chunk](HttpConnection& c, const HttpRequest&) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n");
         for (int i = 0; i < 80 && c.Send(chunk); ++i) {
         }
       },
       plain, "larger than the limit of 67108864 bytes", "", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part.substr(0, 60));
    LoopbackHttpServer server(c.responder, std::chrono::seconds(30));
    Outcome outcome = CallOnce(server.Url(), c.timeout);
    EXPECT_EQ(outcome.thrown, c.thrown) << outcome.text.substr(0, 500);
    EXPECT_THAT(outcome.text, AllOf(HasSubstr(c.part), HasSubstr(c.otherPart)));
    if (c.thrown == plain || c.thrown == socket) {
      EXPECT_THAT(outcome.text, HasSubstr("127.0.0.1:" + std::to_string(server.Port())));
    }
    EXPECT_THAT(server.Requests().at(0).Header("Accept-Encoding"), HasSubstr("gzip"));
  }

  LoopbackHttpServer multiReference(AnswersMultiReference());
  SOAPMethod method("echoStruct", kSampleNamespace, "", false);
  ProxyPtr proxy = NewProxy(multiReference.Url());
  const SOAPParameter& result = proxy->Execute(method).GetMethod().GetParameter("result");
  EXPECT_STREQ(result.GetParameter("text").GetString().CStr(), "shared");
  EXPECT_EQ(result.GetParameter("list").GetParams().Size(), 3u);
}

// The answer is parsed as it arrives, in whatever pieces: chunks that split the XML declaration
// and characters, gzip, the charset of the Content-Type, a fault with an error status. An answer
// refused midway ends the transfer at once (the server below would hold it open for long), and
// its message shows how it begins; at the traffic level the log still gets all of it.
TEST(SoapProxyTest, ReadsTheAnswerAsItArrives) {
  const char *plain = "SOAPException", *usable = "is not a usable SOAP message";
  std::string items;
  for (int i = 0; i < 20000; ++i) items += "<item>" + std::to_string(i) + "</item>";
  const std::string many = SoapEnvelope("<ns:r><result>many</result>" + items + "</ns:r>");
  const std::string undeclared = SoapEnvelope("<ns:r><result>caf\xE9</result></ns:r>");
  std::string gzipped = ChunkedHttpResponse(200, "text/xml", Gzip(many), 100);
  gzipped.insert(gzipped.find("\r\n") + 2, "Content-Encoding: gzip\r\n");
  const std::string html = "<html>" + std::string(SOAPParser::kHeldBytes, 'x') + "</html>";
  // A header that promises much more than is sent, and a connection held open.
  auto startsAndWaits = [](std::string body) -> LoopbackHttpServer::Responder {
    return [body](HttpConnection& c, const HttpRequest&) {
      c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 50000000\r\n\r\n" +
             body);
      c.HoldOpen();
    };
  };
  struct Case {
    LoopbackHttpServer::Responder responder;
    const char* thrown;  // empty: nothing
    std::string part;    // of the text thrown, or the result's text
    std::string otherPart = "";
  };
  const Case cases[] = {
      {Sends(ChunkedHttpResponse(200, "text/xml", many, 7)), "", "many"},
      {Sends(ChunkedHttpResponse(200, "text/xml; charset=ISO-8859-1",
                                 undeclared.substr(undeclared.find("?>") + 2), 3)),
       "", "caf\xC3\xA9"},
      {Sends(gzipped), "", "many"},
      {Sends(ChunkedHttpResponse(500, "text/xml",
                                 SoapEnvelope("<SOAP-ENV:Fault><faultcode>Server</faultcode>"
                                              "<faultstring>down</faultstring></SOAP-ENV:Fault>"),
                                 5)),
       "SOAPFaultException", "<tssp_fstring>down</tssp_fstring>"},
      {startsAndWaits(html), plain, "(HTTP 200, Content-Type text/xml) " + std::string(usable),
       "its root element is 'html' in the namespace ''. It begins: <html>" + std::string(154, 'x') +
           "..."},
      {startsAndWaits(many.substr(0, many.rfind("</ns:r>")) + "</wrong>"), plain, usable,
       "mismatched tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part.substr(0, 60));
    LoopbackHttpServer server(c.responder, std::chrono::seconds(30));
    Outcome outcome = CallOnce(server.Url(), 20);
    EXPECT_EQ(outcome.thrown, c.thrown) << outcome.text.substr(0, 500);
    EXPECT_THAT(outcome.text, AllOf(HasSubstr(c.part), HasSubstr(c.otherPart)));
  }

  const std::string log = ::testing::TempDir() + "tssoap-log-" + std::to_string(getpid());
  ASSERT_TRUE(SOAPDebugger::SetFile(log.c_str()));
  SOAPDebugger::SetMessageLevel(SOAPDebugger::kTraffic);
  LoopbackHttpServer server(Sends(ChunkedHttpResponse(200, "text/xml", html, 10)));
  Outcome outcome = CallOnce(server.Url());
  SOAPDebugger::Close();
  SOAPDebugger::SetMessageLevel(0);
  EXPECT_THAT(outcome.text, HasSubstr(usable));
  EXPECT_THAT(ReadFile(log), HasSubstr("HTTP 200 text/xml\n" + html + "\n"));
  std::remove(log.c_str());
}

// Refused, unknown host and untrusted certificate: each names the place, none the credentials.
TEST(SoapProxyTest, NetworkFailuresNameThePlaceAndNeverThePassword) {
  const std::string key = ::testing::TempDir() + "tssoap-key-" + std::to_string(getpid());
  const std::string certificate = key + ".certificate";
  const std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
      "-nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
      key + " -out " + certificate + " 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  ChildProcess tls("/usr/bin/openssl",
                   {"s_server", "-accept", "0", "-cert", certificate, "-key", key, "-www"});
  std::string accept = tls.WaitForLine("ACCEPT", std::chrono::seconds(10));
  ASSERT_FALSE(accept.empty()) << tls.Error();
  std::string tlsPlace = "127.0.0.1:" + accept.substr(accept.rfind(':') + 1);
  std::string closedPlace = "127.0.0.1:" + std::to_string(PickFreePort());
  for (auto [place, part, otherPart] :
       std::vector<std::tuple<std::string, std::string, const char*>>{
           {"http://" + closedPlace, "Can't connect to " + closedPlace, ""},
           {"http://no-such-host.invalid", "no-such-host.invalid:80", ""},
           {"https://" + tlsPlace, "The TLS connection failed with " + tlsPlace, "certificate"}}) {
    SCOPED_TRACE(place);
    Outcome outcome = CallOnce(place.insert(place.find("//") + 2, "alice:topsecret@") + "/svc");
    EXPECT_EQ(outcome.thrown, "SOAPSocketException") << outcome.text;
    EXPECT_THAT(outcome.text, AllOf(HasSubstr(part), HasSubstr(otherPart),
                                    Not(HasSubstr("topsecret")), Not(HasSubstr("alice"))));
  }
  std::remove(key.c_str());
  std::remove(certificate.c_str());
}

TEST(SoapProxyTest, RefusesAddressesItCantUseWithoutShowingThePassword) {
  for (auto [address, proxyAddress, messagePart] :
       std::vector<std::tuple<const char*, const char*, const char*>>{
           {nullptr, nullptr, "The service address is empty"},
           {"127.0.0.1/svc", nullptr, "is not a URL: it lacks \"http://\""},
           {"ftp://u:topsecret@host/file", nullptr, "has the scheme 'ftp'; only http and https"},
           {"http://u:topsecret@host:80x/svc", nullptr,
            "'http://***@host:80x/svc' has the port '80x', which isn't a number"},
           {"http://u:top/secret@host:80x/svc", nullptr, "'http://***@host:80x/svc' has the port"},
           {"http://u:top/secret@bad host/svc", nullptr,
            "'http://***@bad host/svc' has no host name behind its user part"},
           {"u:top://secret@host/svc", nullptr, "'host/svc' is not a URL"},
           {"http://host/svc", "gate:8080", "The proxy server address 'gate:8080' is not a URL"}}) {
    SCOPED_TRACE(messagePart);
    Outcome outcome =
        Attempt([&] { DeleteSOAPProxy(InitSOAPProxyEx(address, proxyAddress, 5, 2)); });
    EXPECT_EQ(outcome.thrown, "SOAPException");
    EXPECT_THAT(outcome.text, AllOf(HasSubstr(messagePart), Not(HasSubstr("topsecret"))));
  }
  DeleteSOAPProxy(nullptr);
  DeleteSOAPProxy(InitSOAPProxyEx("http://host/svc", "  ", 5, 2));  // blank: no proxy server
}

// Without a file nothing is written and nothing fails. Bytes go unchanged, up to the level set,
// into the file in force; a file set again is appended to. At the traffic level each request and
// answer is recorded, never the credentials.
TEST(SoapDebuggerTest, WritesUpToTheLevelIntoTheFileInForceAndRecordsTheTraffic) {
  const std::string first = ::testing::TempDir() + "tssoap-log-" + std::to_string(getpid());
  const std::string second = first + ".second";
  SOAPDebugger::Close();
  SOAPDebugger::SetMessageLevel(10);
  SOAPDebugger::Write(1, "nowhere\n", 8);
  EXPECT_FALSE(SOAPDebugger::IsLogging(1));
  EXPECT_FALSE(SOAPDebugger::SetFile("/nonexistent-dir/x.log"));
  EXPECT_FALSE(SOAPDebugger::SetFile(nullptr));
  ASSERT_TRUE(SOAPDebugger::SetFile(first.c_str()));
  SOAPDebugger::Write(1, "Connection Cached\nTRAILING", 18);
  SOAPDebugger::Write(10, "at the level\n", 13);
  SOAPDebugger::Write(11, "above the level\n", 16);
  SOAPDebugger::Write(1, nullptr, 5);
  SOAPDebugger::Write(1, std::string("a\0b\n", 4).data(), 4);
  ASSERT_TRUE(SOAPDebugger::SetFile(second.c_str()));
  SOAPDebugger::Write(1, "two\n", 4);
  ASSERT_TRUE(SOAPDebugger::SetFile(first.c_str()));
  SOAPDebugger::Write(1, "three\n", 6);
  SOAPDebugger::Close();
  SOAPDebugger::Write(1, "after close\n", 12);
  EXPECT_EQ(ReadFile(first), std::string("Connection Cached\nat the level\na\0b\nthree\n", 41));

  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r>done</ns:r>")));
  ASSERT_TRUE(SOAPDebugger::SetFile(second.c_str()));
  for (int level : {SOAPDebugger::kTraffic - 1, SOAPDebugger::kTraffic}) {
    SOAPDebugger::SetMessageLevel(level);
    SOAPMethod method("ping", kSampleNamespace, "urn:ping", false);
    method.AddParameter("level").SetString(std::to_string(level).c_str());
    NewProxy("http://alice:pa55w0rd@" + server.Url("/svc").substr(7))->Execute(method);
  }
  std::string log = ReadFile(second);
  EXPECT_THAT(log, Not(HasSubstr("<level>9</level>"))) << "below the traffic level";
  EXPECT_EQ(log.rfind("two\n", 0), 0u) << "appended to";
  EXPECT_THAT(log, AllOf(HasSubstr("POST " + server.Url("/svc") + " (SOAPAction \"urn:ping\")\n"),
                         HasSubstr("<level>10</level>"), HasSubstr("HTTP 200 text/xml\n"),
                         HasSubstr("<ns:r>done</ns:r>")));
  EXPECT_THAT(log, AllOf(Not(HasSubstr("pa55w0rd")), Not(HasSubstr("alice")),
                         Not(HasSubstr("Authorization"))));
  SOAPDebugger::Close();
  SOAPDebugger::SetMessageLevel(0);
  std::remove(first.c_str());
  std::remove(second.c_str());
}

}  // namespace
}  // namespace tssoap::test
