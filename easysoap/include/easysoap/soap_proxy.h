// SOAPProxy: the library's connection to one service. It composes a request from a SOAPMethod,
// sends it over HTTP(S), directly or through an HTTP proxy server, and parses the answer.
//
// One proxy keeps one HTTP connection (libcurl handle) alive between calls, so that a proxy kept
// from call to call reuses its TCP connection. A proxy is used by one thread at a time.
//
// Addresses carry their credentials in the URL's user part ("http://user:password@host/path");
// they are sent as HTTP Basic credentials and never appear in an exception text or the log.
// timeout is in seconds for the whole exchange, 0 meaning no limit.
#pragma once

#include <memory>

#include "easysoap/soap_method.h"
#include "support/values/easysoap_api.h"

class EASYSOAP_API SOAPProxy {
 public:
  SOAPProxy(const char* address, const char* proxyAddress, long timeout, int bindingStyle);
  virtual ~SOAPProxy();
  SOAPProxy(const SOAPProxy&) = delete;
  SOAPProxy& operator=(const SOAPProxy&) = delete;

  // Composes, sends, waits, parses. The response stays valid until the next Execute or the end of
  // the proxy. Throws SOAPFaultException for a SOAP fault, SOAPSocketException when the transport
  // fails, SOAPException for any other bad answer (HTTP error status, not XML, no Body).
  const SOAPResponse& Execute(const SOAPMethod& method);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A proxy for a direct connection to address. Never null; throws SOAPException for an address it
// can't use.
EASYSOAP_API SOAPProxy* InitSOAPProxy(const char* address, long timeout, int bindingStyle);
// The same, connecting through the HTTP proxy server at proxyAddress.
EASYSOAP_API SOAPProxy* InitSOAPProxyEx(const char* address, const char* proxyAddress, long timeout,
                                        int bindingStyle);
// Ends the proxy and its connection; null is accepted.
EASYSOAP_API void DeleteSOAPProxy(SOAPProxy* proxy);
