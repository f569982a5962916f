#include "transfer/IdHTTP.h"

#include <curl/curl.h>
#include <unistd.h>

#include <exception>
#include <string_view>

namespace transfer {

namespace {

struct TCurlGlobal {
  TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~TCurlGlobal() { curl_global_cleanup(); }
};

// What one GET learns from curl's callbacks; it outlives the handles, whose clean-up may still
// close sockets through it.
struct TExchange {
  TIdHTTP* Http = nullptr;
  bool Connected = false;     // a connection is open that has fired OnConnected
  bool Disconnected = false;  // OnDisconnected fired during this GET
  bool Location = false;      // the latest reply carries a Location header
  std::exception_ptr Error;   // an event handler raised; the transfer is aborted

  // Runs an event handler without letting an exception cross curl's C frames.
  template <class F>
  bool Fire(F&& f) {
    if (Error) return false;
    try {
      f();
      return true;
    } catch (...) {
      Error = std::current_exception();
      return false;
    }
  }
};

[[nodiscard]] bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

int OnPrereq(void* p, char*, char*, int, int) {
  auto* ex = static_cast<TExchange*>(p);
  ex->Connected = true;
  const bool ok = ex->Fire([&] {
    if (ex->Http->OnConnected) ex->Http->OnConnected();
  });
  return ok ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

int OnCloseSocket(void* p, curl_socket_t s) {
  auto* ex = static_cast<TExchange*>(p);
  const int rc = close(s);
  // Only a socket that carried a connection reports its close; failed attempts are reported
  // once, when the GET gives up.
  if (ex->Connected) {
    ex->Connected = false;
    ex->Disconnected = true;
    ex->Fire([&] {
      if (ex->Http->OnDisconnected) ex->Http->OnDisconnected();
    });
  }
  return rc;
}

void Work(TExchange* ex, TWorkMode mode, int64_t count) {
  ex->Fire([&] {
    if (ex->Http->OnWork) ex->Http->OnWork(mode, count);
  });
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* p) {
  auto* ex = static_cast<TExchange*>(p);
  switch (type) {
    case CURLINFO_HEADER_OUT: {
      // curl writes the request head in one go; report it line by line, as it reads.
      std::string_view head(data, size);
      while (!head.empty()) {
        const auto eol = head.find("\r\n");
        const std::string_view line = head.substr(0, eol);
        if (!line.empty()) Work(ex, TWorkMode::Write, static_cast<int64_t>(line.size()) + 2);
        if (eol == std::string_view::npos) break;
        head.remove_prefix(eol + 2);
      }
      break;
    }
    case CURLINFO_DATA_OUT:
      Work(ex, TWorkMode::Write, static_cast<int64_t>(size));
      break;
    case CURLINFO_HEADER_IN:
    case CURLINFO_DATA_IN:
      Work(ex, TWorkMode::Read, static_cast<int64_t>(size));
      break;
    default:
      break;
  }
  return 0;
}

size_t OnHeader(char* data, size_t size, size_t count, void* p) {
  auto* ex = static_cast<TExchange*>(p);
  const std::string_view line(data, size * count);
  if (StartsWithNoCase(line, "http/"))
    ex->Location = false;  // a new reply starts
  else if (StartsWithNoCase(line, "location:"))
    ex->Location = true;
  return ex->Error ? 0 : size * count;
}

size_t OnBody(char*, size_t size, size_t count, void* p) {
  return static_cast<TExchange*>(p)->Error ? 0 : size * count;
}

// The handles of one GET, released in the order curl asks for.
struct TSession {
  CURLM* Multi = nullptr;
  CURL* Easy = nullptr;
  curl_slist* Headers = nullptr;
  bool Added = false;
  ~TSession() {
    if (Added) curl_multi_remove_handle(Multi, Easy);
    if (Easy) curl_easy_cleanup(Easy);
    if (Multi) curl_multi_cleanup(Multi);
    curl_slist_free_all(Headers);
  }
};

void Check(CURLcode rc, const char* what) {
  if (rc != CURLE_OK) throw EIdHTTPError(std::string(what) + ": " + curl_easy_strerror(rc));
}

// A GET that fails reports a close, as a failed connection attempt does, unless one was reported.
[[noreturn]] void GetFailed(const TIdHTTP& http, bool disconnected, const std::string& why) {
  if (!disconnected && http.OnDisconnected) http.OnDisconnected();
  throw EIdHTTPError(why);
}

}  // namespace

bool IsHostName(std::string_view text) {
  if (text.empty() || text.front() == '-' || text.front() == '.') return false;
  for (const char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return false;
  return true;
}

void TIdHTTP::Get(const std::string& url) {
  static TCurlGlobal global;
  // The proxy is looked up as the host name it is; curl would read a scheme, a user, a port or a
  // path into it.
  if (!ProxyServer.empty() && !IsHostName(ProxyServer)) GetFailed(*this, false, "Proxy host not found");
  if (!ProxyServer.empty() && (ProxyPort < 1 || ProxyPort > 65535))
    GetFailed(*this, false, "Invalid proxy port");
  TExchange ex;
  ex.Http = this;
  CURLcode result = CURLE_OK;
  long status = 0;
  {
    TSession s;
    s.Multi = curl_multi_init();
    s.Easy = curl_easy_init();
    if (!s.Multi || !s.Easy) throw EIdHTTPError("Cannot start the HTTP client");
    // Our own headers are Accept and User-Agent only; the empty Proxy-Connection removes the one
    // curl would add towards a proxy. Host comes from the URL.
    for (const std::string& h : {"Accept: " + Accept, std::string("Proxy-Connection:")})
      s.Headers = curl_slist_append(s.Headers, h.c_str());
    CURL* e = s.Easy;
    Check(curl_easy_setopt(e, CURLOPT_URL, url.c_str()), "URL");
    Check(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http"), "protocol");
    Check(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L), "method");
    Check(curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)), "version");
    Check(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L), "redirects");
    Check(curl_easy_setopt(e, CURLOPT_USERAGENT, UserAgent.c_str()), "user agent");
    Check(curl_easy_setopt(e, CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_UNIFIED)), "headers");
    Check(curl_easy_setopt(e, CURLOPT_HTTPHEADER, s.Headers), "headers");
    // An explicit proxy setting (also the empty one) keeps the environment's proxy variables out.
    const std::string proxy = ProxyServer.empty() ? std::string() : "http://" + ProxyServer;
    Check(curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str()), "proxy");
    Check(curl_easy_setopt(e, CURLOPT_NOPROXY, ""), "proxy");
    if (!ProxyServer.empty()) {
      Check(curl_easy_setopt(e, CURLOPT_PROXYPORT, static_cast<long>(ProxyPort)), "proxy port");
      Check(curl_easy_setopt(e, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)), "proxy type");
      Check(curl_easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 0L), "proxy tunnel");
    }
    Check(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeoutMs)), "time-out");
    Check(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(RequestTimeoutMs)), "time-out");
    Check(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L), "signals");
    // Each GET has a connection of its own, closed when the reply is in.
    Check(curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L), "connection");
    Check(curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, OnPrereq), "events");
    Check(curl_easy_setopt(e, CURLOPT_PREREQDATA, &ex), "events");
    Check(curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, OnCloseSocket), "events");
    Check(curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, &ex), "events");
    Check(curl_easy_setopt(e, CURLOPT_VERBOSE, 1L), "events");
    Check(curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, OnDebug), "events");
    Check(curl_easy_setopt(e, CURLOPT_DEBUGDATA, &ex), "events");
    Check(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader), "reply");
    Check(curl_easy_setopt(e, CURLOPT_HEADERDATA, &ex), "reply");
    Check(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody), "reply");
    Check(curl_easy_setopt(e, CURLOPT_WRITEDATA, &ex), "reply");

    if (curl_multi_add_handle(s.Multi, e) != CURLM_OK) throw EIdHTTPError("Cannot start the request");
    s.Added = true;
    int running = 1;
    // The multi interface never blocks for long, so the window's events are handled in between.
    while (true) {
      if (curl_multi_perform(s.Multi, &running) != CURLM_OK) throw EIdHTTPError("The request broke down");
      if (!running) break;
      int ready = 0;
      curl_multi_poll(s.Multi, nullptr, 0, 50, &ready);
      if (OnIdle) OnIdle();
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.Multi, &left))
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) result = msg->data.result;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  }
  if (ex.Error) std::rethrow_exception(ex.Error);
  if (result != CURLE_OK) GetFailed(*this, ex.Disconnected, curl_easy_strerror(result));
  if (status < 200 || status > 299) throw EIdHTTPError("HTTP/1.1 " + std::to_string(status));
  if (ex.Location) throw EIdHTTPError("HTTP/1.1 " + std::to_string(status) + " with a redirect");
}

}  // namespace transfer
