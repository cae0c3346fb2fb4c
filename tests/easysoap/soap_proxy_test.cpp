// SOAPProxy against servers of the test's own: what goes out on the wire (headers, credentials,
// style), what comes back (compressed, chunked, multi-reference), and each way a server or the
// network can fail, by exception type and text, with short time-outs so nothing hangs.
#include "easysoap/soap_proxy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/misbehaving_servers.h"
#include "common/tiny_proxy.h"
#include "easysoap/library_test_support.h"

namespace tssoap::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// echoString on a new proxy: what it threw, or else the text of the answer's "result".
Outcome CallOnce(const std::string& url, long timeout = 10) {
  ProxyPtr proxy = NewProxy(url, timeout);
  SOAPMethod method("echoString", kSampleNamespace, "", false);
  method.AddParameter("input").SetString("x");
  std::string result;
  Outcome outcome = Attempt([&] {
    const SOAPParameter* found = proxy->Execute(method).GetMethod().FindParameter("result");
    if (found != nullptr) result = found->GetString().CStr();
  });
  return outcome.thrown.empty() ? Outcome{"", result} : outcome;
}

LoopbackHttpServer::Responder Sends(std::string response) {
  return [response](HttpConnection& connection, const HttpRequest&) { connection.Send(response); };
}

TEST(SoapProxyTest, SendsAPostWhoseSoapActionHeaderFollowsTheAction) {
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  ProxyPtr proxy = NewProxy(server.Url());
  for (auto [action, header] : std::vector<std::pair<const char*, const char*>>{
           {nullptr, ""},
           {"", "\"\""},
           {"urn:tssoap-sample#echoString", "\"urn:tssoap-sample#echoString\""},
           {"a\"b\\c", "\"a\\\"b\\\\c\""}}) {
    SCOPED_TRACE(header);
    ASSERT_EQ(Call(*proxy, SOAPMethod("m", kSampleNamespace, action, false)).thrown, "");
    HttpRequest request = server.Requests().back();
    EXPECT_EQ(request.Header("SOAPAction"), header);
    EXPECT_EQ(request.headerBlock.find("SOAPAction:") == std::string::npos, action == nullptr);
    EXPECT_EQ(request.method + " " + request.target, "POST /service");
    EXPECT_EQ(request.Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_THAT(request.body, HasSubstr("<SOAP-ENV:Body><ns1:m "));
  }
  EXPECT_EQ(server.Connections(), 1) << "one proxy, one connection";

  Outcome refused = Call(*proxy, SOAPMethod("m", kSampleNamespace, "a\r\nX-Injected: y", false));
  EXPECT_EQ(refused.thrown, "SOAPException");
  EXPECT_THAT(refused.text, HasSubstr("control character"));
  EXPECT_EQ(server.Requests().size(), 4u) << "nothing was sent";
}

TEST(SoapProxyTest, SendsTheUserPartAsBasicCredentials) {
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  for (auto [userPart, authorization] : std::vector<std::pair<const char*, const char*>>{
           {"", ""},
           {"alice:secret@", "Basic YWxpY2U6c2VjcmV0"},             // alice:secret
           {"alice@", "Basic YWxpY2U6"},                            // alice:
           {"al%20ice:p%40ss%3Aw@", "Basic YWwgaWNlOnBAc3M6dw=="},  // "al ice:p@ss:w"
           {"bob:p@ss:w@", "Basic Ym9iOnBAc3M6dw=="}}) {            // bob:p@ss:w, unescaped
    SCOPED_TRACE(userPart);
    EXPECT_EQ(CallOnce("http://" + (userPart + server.Url("/s").substr(7))).thrown, "");
    EXPECT_EQ(server.Requests().back().Header("Authorization"), authorization);
    EXPECT_EQ(server.Requests().back().target, "/s");
  }
}

TEST(SoapProxyTest, UsesTheMethodsStyleElseTheProxys) {
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  for (auto [proxyStyle, methodStyle, encoded] : std::vector<std::tuple<int, int, bool>>{
           {1, 0, false}, {1, 2, true}, {2, 0, true}, {2, 1, false}, {0, 0, true}}) {
    SCOPED_TRACE(std::to_string(proxyStyle) + "/" + std::to_string(methodStyle));
    SOAPMethod method("m", kSampleNamespace, "", false);
    method.bindingStyle = methodStyle;
    ASSERT_EQ(Call(*NewProxy(server.Url(), 10, proxyStyle), method).thrown, "");
    EXPECT_EQ(server.Requests().back().body.find("encodingStyle") != std::string::npos, encoded);
  }
}

// Every failure but a fault names the server.
TEST(SoapProxyTest, EachServerAnswerGivesItsOutcome) {
  const std::string xml = "text/xml";
  const std::string text(70000, 'q');
  const std::string answer =
      SoapEnvelope("<ns:echoStringResponse><result>" + text + "</result></ns:echoStringResponse>");
  const std::string chunk = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";
  struct Case {
    const char* name;
    LoopbackHttpServer::Responder responder;
    const char* thrown;
    std::string part;
    const char* otherPart = "";
    long timeout = 1;
  };
  const Case cases[] = {
      {"gzip", Sends(HttpResponse(200, "OK", xml, Gzip(answer), "Content-Encoding: gzip\r\n")), "",
       text},
      {"chunked", Sends(ChunkedHttpResponse(200, "text/xml; charset=\"utf-8\"", answer, 1000)), "",
       text},
      {"accepted, no content", AnswerWith(202, "", ""), "", ""},
      {"no content", AnswerWith(204, "", ""), "", ""},
      {"never answers", NeverAnswers(), "SOAPSocketException",
       "Timed out waiting for 127.0.0.1:", "within the time-out of 1 seconds"},
      {"closes mid-response", ClosesMidResponse(), "SOAPSocketException",
       "The connection broke off with 127.0.0.1:"},
      {"closes without answer", ClosesWithoutAnswer(), "SOAPSocketException",
       "closed without an answer by 127.0.0.1:"},
      {"HTML with status 500", AnswersHtml500(), "SOAPException",
       "answered HTTP 500 without a SOAP fault (Content-Type text/html", "500 Internal Server"},
      {"malformed XML", AnswersMalformedXml(), "SOAPException",
       "(HTTP 200, Content-Type text/xml; charset=utf-8) is not a usable SOAP message",
       "mismatched tag"},
      {"billion laughs", AnswersBillionLaughs(), "SOAPException",
       "document type declaration, which SOAP doesn't allow"},
      {"empty answer", AnswerWith(200, xml, ""), "SOAPException",
       "answered HTTP 200 with no SOAP message (empty body)"},
      {"envelope without Body",
       AnswerWith(200, xml, "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'/>"),
       "SOAPException", "envelope has no Body"},
      {"SOAP answer with status 404", AnswerWith(404, xml, SoapEnvelope("<ns:r/>")),
       "SOAPException", "answered HTTP 404 with a SOAP message that is no fault"},
      {"fault with status 200",
       AnswerWith(200, xml,
                  SoapEnvelope("<SOAP-ENV:Fault><faultcode>Client</faultcode>"
                               "<faultstring>nope</faultstring></SOAP-ENV:Fault>")),
       "SOAPFaultException", "<tssp_fstring>nope</tssp_fstring>"},
      {"redirect is not followed",
       Sends(HttpResponse(302, "Found", "text/html", "", "Location: http://127.0.0.1:1/x\r\n")),
       "SOAPException", "answered HTTP 302"},
      {"announces more than the size limit",
       [](HttpConnection& c, const HttpRequest&) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 104857600\r\n\r\n<");
         c.HoldOpen();
       },
       "SOAPException", "larger than the limit of 67108864 bytes"},
      {"sends more than the size limit",
       [&chunk](HttpConnection& c, const HttpRequest&) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n");
         for (int i = 0; i < 80 && c.Send(chunk); ++i) {
         }
       },
       "SOAPException", "larger than the limit of 67108864 bytes", "", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server(c.responder, std::chrono::seconds(30));
    Outcome outcome = CallOnce(server.Url(), c.timeout);
    EXPECT_EQ(outcome.thrown, c.thrown) << outcome.text.substr(0, 500);
    EXPECT_THAT(outcome.text, AllOf(HasSubstr(c.part), HasSubstr(c.otherPart)));
    if (*c.thrown != '\0' && outcome.thrown != "SOAPFaultException") {
      EXPECT_THAT(outcome.text, HasSubstr("127.0.0.1:" + std::to_string(server.Port())));
    }
    EXPECT_THAT(server.Requests().at(0).Header("Accept-Encoding"), HasSubstr("gzip"));
  }

  LoopbackHttpServer multiReference(AnswersMultiReference());
  ProxyPtr proxy = NewProxy(multiReference.Url());
  SOAPMethod method("echoStruct", kSampleNamespace, "", false);
  const SOAPParameter& result = proxy->Execute(method).GetMethod().GetParameter("result");
  EXPECT_STREQ(result.GetParameter("text").GetString().CStr(), "shared");
  EXPECT_EQ(result.GetParameter("list").GetParams().Size(), 3u);
}

// Refused, unknown host and untrusted certificate: each names the place, none the credentials.
TEST(SoapProxyTest, NetworkFailuresNameThePlaceAndNeverThePassword) {
  const std::string key = ::testing::TempDir() + "tssoap-key-" + std::to_string(getpid());
  const std::string certificate = key + ".certificate";
  ASSERT_EQ(std::system(("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
                         "-nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
                         key + " -out " + certificate + " 2>/dev/null")
                            .c_str()),
            0);
  ChildProcess tls("/usr/bin/openssl",
                   {"s_server", "-accept", "0", "-cert", certificate, "-key", key, "-www"});
  std::string accept = tls.WaitForLine("ACCEPT", std::chrono::seconds(10));
  ASSERT_FALSE(accept.empty()) << tls.Error();
  std::string tlsPlace = "127.0.0.1:" + accept.substr(accept.rfind(':') + 1);
  std::string closedPlace = "127.0.0.1:" + std::to_string(PickFreePort());
  for (auto [place, part] : std::vector<std::pair<std::string, std::string>>{
           {"http://" + closedPlace, "Can't connect to " + closedPlace},
           {"http://no-such-host.invalid", "no-such-host.invalid:80"},
           {"https://" + tlsPlace, "The TLS connection failed with " + tlsPlace + ": "}}) {
    SCOPED_TRACE(place);
    Outcome outcome = CallOnce(place.insert(place.find("//") + 2, "alice:topsecret@") + "/svc");
    EXPECT_EQ(outcome.thrown, "SOAPSocketException") << outcome.text;
    EXPECT_THAT(outcome.text,
                AllOf(HasSubstr(part), Not(HasSubstr("topsecret")), Not(HasSubstr("alice"))));
  }
  EXPECT_THAT(CallOnce("https://" + tlsPlace).text, HasSubstr("certificate"));
  std::remove(key.c_str());
  std::remove(certificate.c_str());
}

TEST(SoapProxyTest, AProxyIsUsableAgainAfterAFailure) {
  std::atomic<int> requests{0};
  LoopbackHttpServer server([&requests](HttpConnection& connection, const HttpRequest&) {
    if (++requests == 1) return connection.Close();
    connection.Send(HttpResponse(200, "OK", "text/xml", SoapEnvelope("<ns:r>fine</ns:r>")));
  });
  ProxyPtr proxy = NewProxy(server.Url());
  SOAPMethod method("m", kSampleNamespace, "", false);
  EXPECT_EQ(Call(*proxy, method).thrown, "SOAPSocketException");
  EXPECT_STREQ(proxy->Execute(method).GetMethod().GetString().CStr(), "fine");
}

TEST(SoapProxyTest, RefusesAddressesItCantUseWithoutShowingThePassword) {
  for (auto [address, proxyAddress, messagePart] :
       std::vector<std::tuple<const char*, const char*, const char*>>{
           {nullptr, nullptr, "The service address is empty"},
           {"   ", nullptr, "The service address is empty"},
           {"127.0.0.1/svc", nullptr, "is not a URL: it lacks \"http://\""},
           {"ftp://u:topsecret@host/file", nullptr, "has the scheme 'ftp'; only http and https"},
           {"http://u:topsecret@/svc", nullptr, "names no host"},
           {"http://u:topsecret@host:80x/svc", nullptr, "port '80x', which isn't a number"},
           {"http://host/svc", "gate:8080", "The proxy server address 'gate:8080' is not a URL"},
           {"http://host/svc", "socks5://u:topsecret@gate:1080", "has the scheme 'socks5'"}}) {
    SCOPED_TRACE(messagePart);
    Outcome outcome =
        Attempt([&] { DeleteSOAPProxy(InitSOAPProxyEx(address, proxyAddress, 5, 2)); });
    EXPECT_EQ(outcome.thrown, "SOAPException");
    EXPECT_THAT(outcome.text, AllOf(HasSubstr(messagePart), Not(HasSubstr("topsecret"))));
  }
  DeleteSOAPProxy(nullptr);
  DeleteSOAPProxy(InitSOAPProxyEx("http://host/svc", "  ", 5, 2));  // blank: no proxy server
}

}  // namespace
}  // namespace tssoap::test
