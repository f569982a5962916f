#pragma once
// The uploader's HTTP client on libcurl: one GET at a time, with connect, disconnect and work
// events, an optional HTTP proxy, and an idle hook that keeps the window's events flowing while
// the request waits.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "transfer/Forms.h"

namespace transfer {

// A GET that did not end in a 2xx reply without a Location header.
class EIdHTTPError : public Exception {
 public:
  using Exception::Exception;
};

// Direction of a work notification.
enum class TWorkMode { Read, Write };

// True for a host name or an IPv4 address: letters, digits, "-" and ".", not starting with "-" or
// "."; nothing that a URL would read as a scheme, a user, a port or a path.
[[nodiscard]] bool IsHostName(std::string_view text);

// The HTTP client `HTTP` of the form.
class TIdHTTP {
 public:
  // Values of the request's Accept and User-Agent headers.
  std::string Accept;
  std::string UserAgent;
  // The proxy to send through, a host name and a port; empty for a direct request. A name that
  // is no host name, or a port outside 1 to 65535, is a connection that cannot be made.
  std::string ProxyServer;
  int32_t ProxyPort = 0;
  // Limits for making the connection and for the whole request, in milliseconds.
  int32_t ConnectTimeoutMs = 15000;
  int32_t RequestTimeoutMs = 60000;

  // Fired when a connection (to the server or the proxy) has been made.
  std::function<void()> OnConnected;
  // Fired when a connection is closed, and once after a connection that could not be made.
  std::function<void()> OnDisconnected;
  // Fired for every line written and every block read.
  std::function<void(TWorkMode, int64_t)> OnWork;
  // Called on the caller's thread while the request waits, at least every 50 milliseconds.
  std::function<void()> OnIdle;

  // Sends one GET, reading the reply body and dropping it; raises EIdHTTPError for a connection
  // that cannot be made, a time-out, a status outside 2xx and a reply with a Location header.
  void Get(const std::string& url);
};

}  // namespace transfer
