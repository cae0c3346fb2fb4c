// SOAPProxy against servers of the test's own: what goes out on the wire (headers, credentials,
// style), what comes back (compressed, chunked, multi-reference), and each way a server or the
// network can fail, by exception type and text, with short time-outs so nothing hangs.
#include "easysoap/soap_proxy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "common/child_process.h"
#include "common/misbehaving_servers.h"
#include "common/server_process.h"
#include "common/tiny_proxy.h"
#include "support/values/soap_exception.h"

namespace tssoap::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

struct ProxyDeleter {
  void operator()(SOAPProxy* proxy) const { DeleteSOAPProxy(proxy); }
};
using ProxyPtr = std::unique_ptr<SOAPProxy, ProxyDeleter>;

enum class Thrown { kNothing, kFault, kSocket, kPlain, kMemory };

struct Outcome {
  Thrown thrown = Thrown::kNothing;
  std::string text;
};

Outcome Call(SOAPProxy& proxy, const SOAPMethod& method) {
  try {
    proxy.Execute(method);
  } catch (const SOAPFaultException& e) {
    return {Thrown::kFault, e.What()};
  } catch (const SOAPSocketException& e) {
    return {Thrown::kSocket, e.What()};
  } catch (const SOAPMemoryException&) {
    return {Thrown::kMemory, ""};
  } catch (const SOAPException& e) {
    return {Thrown::kPlain, e.What()};
  }
  return {};
}

Outcome CallOnce(const std::string& url, long timeout = 10, const char* action = "") {
  ProxyPtr proxy(InitSOAPProxy(url.c_str(), timeout, 2));
  SOAPMethod method("echoString", kSampleNamespace, action, false);
  method.AddParameter("input").SetString("x");
  return Call(*proxy, method);
}

const char* Name(Thrown thrown) {
  switch (thrown) {
    case Thrown::kNothing:
      return "nothing";
    case Thrown::kFault:
      return "SOAPFaultException";
    case Thrown::kSocket:
      return "SOAPSocketException";
    case Thrown::kPlain:
      return "SOAPException";
    case Thrown::kMemory:
      return "SOAPMemoryException";
  }
  return "?";
}

TEST(SoapProxyTest, SoapActionHeaderFollowsTheAction) {
  struct Case {
    const char* name;
    const char* action;
    bool sent;
    const char* header;
  };
  const Case cases[] = {
      {"no action: no header", nullptr, false, ""},
      {"empty action: two quotes", "", true, "\"\""},
      {"text: quoted", "urn:tssoap-sample#echoString", true, "\"urn:tssoap-sample#echoString\""},
      {"quotes and backslashes escaped", "a\"b\\c", true, "\"a\\\"b\\\\c\""},
  };
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  ASSERT_TRUE(server.Started());
  ProxyPtr proxy(InitSOAPProxy(server.Url().c_str(), 10, 2));
  for (const Case& c : cases) {
    SOAPMethod method("m", kSampleNamespace, c.action, false);
    ASSERT_EQ(Call(*proxy, method).thrown, Thrown::kNothing) << c.name;
  }
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(requests[i].HasHeader("SOAPAction"), cases[i].sent);
    EXPECT_EQ(requests[i].Header("SOAPAction"), cases[i].header);
    EXPECT_EQ(requests[i].method, "POST");
    EXPECT_EQ(requests[i].target, "/service");
    EXPECT_EQ(requests[i].Header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_THAT(requests[i].body, HasSubstr("<SOAP-ENV:Body><ns1:m "));
  }
  EXPECT_EQ(server.Connections(), 1) << "one proxy, one connection";

  SOAPMethod broken("m", kSampleNamespace, "two\r\nX-Injected: yes", false);
  Outcome refused = Call(*proxy, broken);
  EXPECT_EQ(refused.thrown, Thrown::kPlain);
  EXPECT_THAT(refused.text, HasSubstr("control character"));
  EXPECT_EQ(server.Requests().size(), std::size(cases)) << "nothing was sent";
}

TEST(SoapProxyTest, SendsTheUserPartAsBasicCredentials) {
  struct Case {
    const char* userPart;
    const char* authorization;  // empty: no header
  };
  const Case cases[] = {
      {"", ""},
      {"alice:secret@", "Basic YWxpY2U6c2VjcmV0"},             // alice:secret
      {"alice@", "Basic YWxpY2U6"},                            // alice:
      {"al%20ice:p%40ss%3Aw@", "Basic YWwgaWNlOnBAc3M6dw=="},  // "al ice:p@ss:w"
      {"bob:p@ss:w@", "Basic Ym9iOnBAc3M6dw=="},               // bob:p@ss:w, unescaped
  };
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  ASSERT_TRUE(server.Started());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userPart);
    std::string url =
        std::string("http://") + c.userPart + "127.0.0.1:" + std::to_string(server.Port()) + "/s";
    EXPECT_EQ(CallOnce(url).thrown, Thrown::kNothing);
    EXPECT_EQ(server.Requests().back().Header("Authorization"), c.authorization);
    EXPECT_EQ(server.Requests().back().target, "/s");
  }
}

TEST(SoapProxyTest, UsesTheMethodsStyleElseTheProxys) {
  struct Case {
    int proxyStyle;
    int methodStyle;
    bool encoded;
  };
  const Case cases[] = {{1, 0, false}, {1, 2, true}, {2, 0, true}, {2, 1, false}, {0, 0, true}};
  LoopbackHttpServer server(AnswerWith(200, "text/xml", SoapEnvelope("<ns:r/>")));
  ASSERT_TRUE(server.Started());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.proxyStyle) + "/" + std::to_string(c.methodStyle));
    ProxyPtr proxy(InitSOAPProxy(server.Url().c_str(), 10, c.proxyStyle));
    SOAPMethod method("m", kSampleNamespace, "", false);
    method.bindingStyle = c.methodStyle;
    ASSERT_EQ(Call(*proxy, method).thrown, Thrown::kNothing);
    EXPECT_EQ(server.Requests().back().body.find("encodingStyle") != std::string::npos, c.encoded);
  }
}

TEST(SoapProxyTest, ReadsCompressedChunkedAndMultiReferenceAnswers) {
  const std::string body =
      SoapEnvelope("<ns:echoStringResponse><result>" + std::string(70000, 'q') +
                   "</result></ns:echoStringResponse>");
  struct Case {
    const char* name;
    std::string response;
  };
  const Case cases[] = {
      {"gzip", HttpResponse(200, "OK", "text/xml", GzipStored(body), "Content-Encoding: gzip\r\n")},
      {"deflate",
       HttpResponse(200, "OK", "text/xml", ZlibStored(body), "Content-Encoding: deflate\r\n")},
      {"chunked", ChunkedHttpResponse(200, "text/xml; charset=\"utf-8\"", body, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string response = c.response;
    LoopbackHttpServer server([response](HttpConnection& connection, const HttpRequest& request) {
      EXPECT_THAT(request.Header("Accept-Encoding"),
                  AllOf(HasSubstr("gzip"), HasSubstr("deflate")));
      connection.Send(response);
    });
    ProxyPtr proxy(InitSOAPProxy(server.Url().c_str(), 10, 2));
    SOAPMethod method("echoString", kSampleNamespace, "", false);
    EXPECT_EQ(proxy->Execute(method).GetMethod().GetParameter("result").GetString().Length(),
              70000u);
  }

  LoopbackHttpServer multiReference(AnswersMultiReference());
  ProxyPtr proxy(InitSOAPProxy(multiReference.Url().c_str(), 10, 2));
  SOAPMethod method("echoStruct", kSampleNamespace, "", false);
  const SOAPParameter& result = proxy->Execute(method).GetMethod().GetParameter("result");
  EXPECT_STREQ(result.GetParameter("text").GetString().CStr(), "shared");
  EXPECT_EQ(result.GetParameter("list").GetParams().Size(), 3u);
}

struct FailureCase {
  const char* name;
  std::function<LoopbackHttpServer::Responder()> responder;
  Thrown thrown;
  std::vector<std::string> textParts;
  long timeout = 1;
};

TEST(SoapProxyTest, EachMisbehavingServerGivesAClearError) {
  const FailureCase cases[] = {
      {"never answers",
       NeverAnswers,
       Thrown::kSocket,
       {"Timed out waiting for 127.0.0.1:", "within the time-out of 1 seconds"}},
      {"closes mid-response",
       ClosesMidResponse,
       Thrown::kSocket,
       {"The connection broke off with 127.0.0.1:"}},
      {"closes without answer",
       ClosesWithoutAnswer,
       Thrown::kSocket,
       {"closed without an answer by 127.0.0.1:"}},
      {"HTML with status 500",
       AnswersHtml500,
       Thrown::kPlain,
       {"answered HTTP 500 without a SOAP fault", "Content-Type text/html",
        "500 Internal Server Error"}},
      {"malformed XML",
       AnswersMalformedXml,
       Thrown::kPlain,
       {"(HTTP 200, Content-Type text/xml; charset=utf-8) is not a usable SOAP message",
        "mismatched tag at line 1"}},
      {"billion laughs",
       AnswersBillionLaughs,
       Thrown::kPlain,
       {"HTTP 200", "document type declaration, which SOAP doesn't allow"}},
      {"empty answer",
       [] { return AnswerWith(200, "text/xml", ""); },
       Thrown::kPlain,
       {"answered HTTP 200 with no SOAP message (empty body)"}},
      {"envelope without Body",
       [] {
         return AnswerWith(200, "text/xml",
                           "<e:Envelope xmlns:e='http://schemas.xmlsoap.org/soap/envelope/'/>");
       },
       Thrown::kPlain,
       {"HTTP 200", "envelope has no Body"}},
      {"SOAP answer with status 404",
       [] { return AnswerWith(404, "text/xml", SoapEnvelope("<ns:r/>")); },
       Thrown::kPlain,
       {"answered HTTP 404 with a SOAP message that is no fault"}},
      {"fault with status 200",
       [] {
         return AnswerWith(200, "text/xml",
                           SoapEnvelope("<SOAP-ENV:Fault><faultcode>Client</faultcode>"
                                        "<faultstring>nope</faultstring></SOAP-ENV:Fault>"));
       },
       Thrown::kFault,
       {"<tssp_fstring>nope</tssp_fstring>"}},
      {"redirect is not followed",
       [] {
         return LoopbackHttpServer::Responder([](HttpConnection& c, const HttpRequest&) {
           c.Send(HttpResponse(302, "Found", "text/html", "moved",
                               "Location: http://127.0.0.1:1/elsewhere\r\n"));
         });
       },
       Thrown::kPlain,
       {"answered HTTP 302"}},
      {"announces more than the size limit",
       [] {
         return LoopbackHttpServer::Responder([](HttpConnection& c, const HttpRequest&) {
           c.Send(
               "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 104857600\r\n\r\n<");
           c.HoldOpen();
         });
       },
       Thrown::kPlain,
       {"larger than the limit of 67108864 bytes"}},
      {"sends more than the size limit",
       [] {
         return LoopbackHttpServer::Responder([](HttpConnection& c, const HttpRequest&) {
           c.Send(
               "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n");
           std::string chunk = "100000\r\n" + std::string(0x100000, 'x') + "\r\n";
           for (int i = 0; i < 80 && c.Send(chunk); ++i) {
           }
         });
       },
       Thrown::kPlain,
       {"larger than the limit of 67108864 bytes"},
       60},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackHttpServer server(c.responder(), std::chrono::seconds(30));
    ASSERT_TRUE(server.Started());
    Outcome outcome = CallOnce(server.Url(), c.timeout);
    EXPECT_EQ(Name(outcome.thrown), std::string(Name(c.thrown))) << outcome.text;
    for (const std::string& part : c.textParts) EXPECT_THAT(outcome.text, HasSubstr(part));
    if (c.thrown != Thrown::kFault) {
      EXPECT_THAT(outcome.text, HasSubstr("127.0.0.1:" + std::to_string(server.Port())));
    }
  }
}

TEST(SoapProxyTest, NetworkFailuresNameThePlaceAndNeverThePassword) {
  int closedPort = PickFreePort();
  struct Case {
    std::string url;
    std::vector<std::string> textParts;
  };
  const Case cases[] = {
      {"http://alice:topsecret@127.0.0.1:" + std::to_string(closedPort) + "/svc",
       {"Can't connect to 127.0.0.1:" + std::to_string(closedPort)}},
      {"http://alice:topsecret@no-such-host.invalid/svc", {"no-such-host.invalid:80"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Outcome outcome = CallOnce(c.url, 5);
    EXPECT_EQ(Name(outcome.thrown), std::string("SOAPSocketException")) << outcome.text;
    for (const std::string& part : c.textParts) EXPECT_THAT(outcome.text, HasSubstr(part));
    EXPECT_THAT(outcome.text, Not(HasSubstr("topsecret")));
    EXPECT_THAT(outcome.text, Not(HasSubstr("alice")));
  }
}

TEST(SoapProxyTest, HttpsOnAPlainPortFailsAsTls) {
  ServerProcess service = StartSampleService();
  ASSERT_TRUE(service.Started()) << service.Error();
  Outcome outcome =
      CallOnce("https://u:topsecret@127.0.0.1:" + std::to_string(service.Port()) + "/s", 5);
  EXPECT_EQ(Name(outcome.thrown), std::string("SOAPSocketException")) << outcome.text;
  EXPECT_THAT(outcome.text, HasSubstr("The TLS connection failed with 127.0.0.1:"));
  EXPECT_THAT(outcome.text, Not(HasSubstr("topsecret")));
}

// https checks the server's certificate: one that signed itself is refused.
TEST(SoapProxyTest, HttpsRefusesAnUntrustedCertificate) {
  char directory[] = "/tmp/tssoap-tls-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string key = std::string(directory) + "/key.pem";
  std::string certificate = std::string(directory) + "/cert.pem";
  std::string make =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
      "-subj /CN=127.0.0.1 -days 1 -keyout " +
      key + " -out " + certificate + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0);
  {
    ChildProcess server("/usr/bin/openssl",
                        {"s_server", "-accept", "0", "-cert", certificate, "-key", key, "-www"});
    std::string line = server.WaitForLine("ACCEPT", std::chrono::seconds(10));
    ASSERT_FALSE(line.empty()) << server.Error();
    std::string port = line.substr(line.rfind(':') + 1);
    Outcome outcome = CallOnce("https://127.0.0.1:" + port + "/svc", 10);
    EXPECT_EQ(Name(outcome.thrown), std::string("SOAPSocketException")) << outcome.text;
    EXPECT_THAT(outcome.text, HasSubstr("The TLS connection failed with 127.0.0.1:" + port));
    EXPECT_THAT(outcome.text, HasSubstr("certificate"));
  }
  std::remove(key.c_str());
  std::remove(certificate.c_str());
  rmdir(directory);
}

TEST(SoapProxyTest, AnEmptyAcceptedAnswerIsAnEmptyResponse) {
  for (int status : {202, 204}) {
    SCOPED_TRACE(status);
    LoopbackHttpServer server(AnswerWith(status, "", ""));
    ProxyPtr proxy(InitSOAPProxy(server.Url().c_str(), 5, 2));
    SOAPMethod method("oneWay", kSampleNamespace, "", false);
    const SOAPResponse& response = proxy->Execute(method);
    EXPECT_EQ(response.GetBody().GetParams().Size(), 0u);
    EXPECT_EQ(response.GetMethod().GetParams().Size(), 0u);
  }
}

TEST(SoapProxyTest, AProxyIsUsableAgainAfterAFailure) {
  std::atomic<int> requests{0};
  LoopbackHttpServer server([&requests](HttpConnection& connection, const HttpRequest&) {
    if (++requests == 1) {
      connection.Close();
      return;
    }
    connection.Send(HttpResponse(200, "OK", "text/xml", SoapEnvelope("<ns:r>fine</ns:r>")));
  });
  ProxyPtr proxy(InitSOAPProxy(server.Url().c_str(), 5, 2));
  SOAPMethod method("m", kSampleNamespace, "", false);
  EXPECT_EQ(Call(*proxy, method).thrown, Thrown::kSocket);
  ASSERT_EQ(Call(*proxy, method).thrown, Thrown::kNothing);
  EXPECT_STREQ(proxy->Execute(method).GetMethod().GetString().CStr(), "fine");
}

TEST(SoapProxyTest, RefusesAddressesItCantUseWithoutShowingThePassword) {
  struct Case {
    const char* address;
    const char* proxyAddress;
    const char* messagePart;
  };
  const Case cases[] = {
      {"", nullptr, "The service address is empty"},
      {nullptr, nullptr, "The service address is empty"},
      {"   ", nullptr, "The service address is empty"},
      {"127.0.0.1/svc", nullptr, "is not a URL: it lacks \"http://\""},
      {"ftp://u:topsecret@host/file", nullptr, "has the scheme 'ftp'; only http and https"},
      {"http://u:topsecret@/svc", nullptr, "names no host"},
      {"http://u:topsecret@host:80x/svc", nullptr, "port '80x', which isn't a number"},
      {"http://host/svc", "gate:8080", "The proxy server address 'gate:8080' is not a URL"},
      {"http://host/svc", "socks5://u:topsecret@gate:1080", "has the scheme 'socks5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messagePart);
    try {
      DeleteSOAPProxy(InitSOAPProxyEx(c.address, c.proxyAddress, 5, 2));
      ADD_FAILURE() << "accepted";
    } catch (const SOAPException& e) {
      EXPECT_THAT(e.What(), HasSubstr(c.messagePart));
      EXPECT_THAT(e.What(), Not(HasSubstr("topsecret")));
    }
  }
  DeleteSOAPProxy(nullptr);
  DeleteSOAPProxy(InitSOAPProxyEx("http://host/svc", "  ", 5, 2));  // blank: no proxy server
}

}  // namespace
}  // namespace tssoap::test
