// SOAPProxy: the library's connection to one service. It composes a request from a SOAPMethod,
// sends it over HTTP(S) with libcurl, directly or through an HTTP proxy server, and parses the
// answer with expat.
//
// One proxy keeps one libcurl handle, and with it the HTTP connection, alive between calls, so
// that a proxy kept from call to call reuses its TCP connection; two proxies never share one. It
// keeps its expat parser too (see SOAPParser::kKeptParserBytes).
// A proxy is used by one thread at a time; different proxies may be used on different threads.
//
// Addresses: http:// and https:// URLs. They carry their credentials in the user part
// ("http://user:password@host/path"), which runs to the last "@" that is followed by a host, an
// optional port and the path (or the end), and is taken as written, nothing decoded; an "@" of
// the path is written %40. They are sent as HTTP Basic credentials byte for byte and never appear
// in an exception text or the log. The proxy server's address carries its own user part, sent as
// Proxy-Authorization; a path in it is ignored. https verifies the server's certificate and host
// name against the system's trusted authorities, or those that the environment variables
// CURL_CA_BUNDLE (else SSL_CERT_FILE) and SSL_CERT_DIR name.
//
// Time-outs: timeout is in seconds for the whole call, 0 (or less) meaning no limit: the
// exchange, and reading the answer after it, which fails like a transfer that ran out of time.
// Setting up the TCP connection (and TLS) has its own limit of kConnectTimeoutSeconds, 30
// seconds, or the whole time-out when that is shorter.
//
// SOAPAction header: a method whose action is null (no action at all) sends no SOAPAction
// header; an empty action sends `SOAPAction: ""`; any other text is sent quoted,
// `SOAPAction: "text"`. Requests go out as `Content-Type: text/xml; charset=utf-8`. Answers may
// be gzip or deflate compressed and chunked.
//
// Binding style: the method's bindingStyle when it isn't 0, else the style the proxy was made
// with (a cached proxy is handed methods whose member was never set); see XMLComposer.
//
// Answers are read under the limits of SOAPParser (64 MiB, 256 levels, 2,000,000 elements, 14
// bytes of memory for each byte of the answer received so far, tags of 1 MiB, 1,024 attributes
// and namespace declarations on an element), as they arrive, so that a large answer is never held
// whole besides its tree (see SOAPParser::kHeldBytes). An answer refused midway ends the transfer
// there; one with an error status is read to its end.
#pragma once

#include <memory>

#include "easysoap/soap_method.h"
#include "support/values/easysoap_api.h"

class EASYSOAP_API SOAPProxy {
 public:
  static constexpr long kConnectTimeoutSeconds = 30;

  // Throws SOAPException for an address it can't use (empty, not http or https, no host).
  SOAPProxy(const char* address, const char* proxyAddress, long timeout, int bindingStyle);
  virtual ~SOAPProxy();
  SOAPProxy(const SOAPProxy&) = delete;
  SOAPProxy& operator=(const SOAPProxy&) = delete;

  // Composes, sends, waits, parses. The response stays valid until the next Execute or the end of
  // the proxy. Throws SOAPFaultException for a SOAP fault (with any HTTP status),
  // SOAPSocketException when the transport fails (refused, unknown host, time-out, reset, TLS),
  // SOAPException for any other bad answer (HTTP error status without a fault, not XML, no Body,
  // a limit exceeded) with the HTTP status in its text. No other exception leaves it. After a
  // failure the proxy can be used again; libcurl opens a new connection when the old one broke.
  // An empty answer with status 202 or 204 (a call without an answer) gives a response whose
  // method element is empty.
  const SOAPResponse& Execute(const SOAPMethod& method);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A proxy for a direct connection to address. Never null; throws SOAPException for an address it
// can't use.
EASYSOAP_API SOAPProxy* InitSOAPProxy(const char* address, long timeout, int bindingStyle);
// The same, connecting through the HTTP proxy server at proxyAddress; an empty or null
// proxyAddress means a direct connection.
EASYSOAP_API SOAPProxy* InitSOAPProxyEx(const char* address, const char* proxyAddress, long timeout,
                                        int bindingStyle);
// Ends the proxy and its connection; null is accepted.
EASYSOAP_API void DeleteSOAPProxy(SOAPProxy* proxy);
