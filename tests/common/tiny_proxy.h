// TinyProxy: a tinyproxy HTTP proxy server started by a test on an ephemeral port of 127.0.0.1,
// optionally demanding Basic credentials. Its configuration and log live in a temporary
// directory that the helper removes again. The constructor waits (bounded) until the proxy
// accepts connections; the destructor stops it.
#pragma once

#include <memory>
#include <string>

#include "common/loopback_http_server.h"
#include "common/server_process.h"

namespace tssoap::test {

class TinyProxy {
 public:
  struct Credentials {
    std::string user;
    std::string password;  // tinyproxy's configuration takes letters and digits only
  };

  // Without a user in required, the proxy demands no credentials.
  explicit TinyProxy(const Credentials& required = {});
  ~TinyProxy();
  TinyProxy(const TinyProxy&) = delete;
  TinyProxy& operator=(const TinyProxy&) = delete;

  bool Started() const { return port_ > 0; }
  const std::string& Error() const { return error_; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>", or with a user part "http://user:password@127.0.0.1:<port>".
  std::string Address() const { return LoopbackUrl(port_, ""); }
  std::string Address(const std::string& user, const std::string& password) const {
    return LoopbackUrl(port_, "").insert(7, user + ":" + password + "@");
  }
  // What tinyproxy logged, for a failure message.
  std::string Log() const;

 private:
  void StartOn(int port, const Credentials& required);

  std::string directory_;
  std::unique_ptr<ChildProcess> process_;
  int port_ = 0;
  std::string error_;
};

}  // namespace tssoap::test
