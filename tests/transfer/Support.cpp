/*
 * Provides the test fixtures: a fake window that records calls and answers dialogs from a queue, a
 * scratch directory made current, writers for score records and settings, a request-head splitter,
 * a loopback HTTP server with its own thread, and a tinyproxy child process. Each fixture holds
 * its directory, socket, thread or process until its destructor runs, so it must outlive the code
 * under test that uses its path or port. The server thread and the test thread share the recorded
 * heads under FLock.
 */
#include "Support.h"

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace transfer::test {

namespace fs = std::filesystem;

// The enum's underlying value is the slot, so Edit1 to Edit4 map to slots 0 to 3 of the
// four-element arrays.
void TFakeControls::SetEditState(TEditId edit, bool enabled, TColor color) {
  EditEnabled[static_cast<size_t>(edit)] = enabled;
  EditColors[static_cast<size_t>(edit)] = color;
}

// Each call counts as a shown dialog, even with an empty queue; an empty queue and a nullopt entry
// both read as a cancel and leave fileName untouched.
bool TFakeControls::ExecuteOpenDialog(std::string& fileName) {
  ++DialogsShown;
  if (DialogAnswers.empty()) return false;
  const std::optional<std::string> answer = DialogAnswers.front();
  DialogAnswers.pop_front();
  if (!answer) return false;
  fileName = *answer;
  return true;
}

// Notes whether the send button was enabled at any idle tick, then runs the test's hook inside the
// caller's wait loop.
void TFakeControls::ProcessMessages() {
  ++Idles;
  if (Button1Enabled) ButtonEnabledWhileIdle = true;
  if (OnIdle) OnIdle();
}

// FOld is taken before the change of directory so the destructor can return to it.
TScratchDir::TScratchDir() : FOld(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "transfer-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, which is why the buffer of pattern is passed
  // and then read back.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
  fs::current_path(FPath);
}

// Errors go into ec rather than being thrown, since this runs in a destructor; owner rights on the
// top directory are added back so remove_all can enter and empty it.
TScratchDir::~TScratchDir() {
  std::error_code ec;
  fs::current_path(FOld, ec);
  fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(FPath, ec);
}

bool AsOrdinaryUser(const fs::path& dir, const std::function<bool()>& check) {
  // Without root the check runs right here and nothing is chowned.
  if (::geteuid() != 0) return check();
  constexpr uid_t kNobody = 65534;
  // lchown changes links themselves, not their targets, so only entries under dir change owner;
  // any failure gives false before anything runs.
  if (::lchown(dir.c_str(), kNobody, kNobody) != 0) return false;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
    if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  // In the child, groups and gid are dropped before uid, since after setuid the process could no
  // longer change them; && runs check only when all three succeeded, and _exit skips the copied
  // process's exit handlers.
  if (pid == 0) {
    const bool held =
        ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0 && check();
    ::_exit(held ? 0 : 1);
  }
  int status = 0;
  // Retries a wait interrupted by a signal; a crash or nonzero exit in the child counts as the
  // check not holding.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void WriteScoreFile(const fs::path& path, const std::string& id, int32_t score, size_t size,
                    std::optional<uint8_t> lengthByte) {
  // Example: id "abc", size 40 gives byte 0 = 3, bytes 1 to 3 "abc", zeros up to 27, the score at
  // 28 to 31 low byte first, and bytes 32 and 35 set. The buffer is at least 40 bytes so these
  // offsets stay in range; resize then truncates or zero-pads to size.
  std::string bytes(std::max<size_t>(size, 40), '\0');
  // A given lengthByte may disagree with the id; otherwise the id's size is cut to one byte.
  bytes[0] = static_cast<char>(lengthByte.value_or(static_cast<uint8_t>(id.size())));
  // At most 27 bytes are copied, so the identifier never reaches the score at offset 28.
  std::memcpy(bytes.data() + 1, id.data(), std::min<size_t>(id.size(), 27));
  // The cast keeps the two's-complement bits, so -1 is written as FF FF FF FF.
  const auto u = static_cast<uint32_t>(score);
  for (int i = 0; i < 4; ++i) bytes[28 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  bytes[32] = 1;  // some settings bytes, which the uploader ignores
  bytes[35] = 2;
  bytes.resize(size);
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string SettingsText(const std::string& host, int requestTimeout) {
  return "# test settings\n"
         "ScoreHost = " +
         host +
         "\n"
         "VorkhanSarvethText = " +
         VorkhanText +
         "\n"
         "StoneveilText = " +
         StoneveilText +
         "\n"
         "CheckAddend = 1000\n"
         "CheckThreshold = 50000\n"
         "CheckMultiple = 777\n"
         "ConnectTimeout = 5\n"
         "RequestTimeout = " +
         std::to_string(requestTimeout) + "\n";
}

std::string WriteSettings(const std::string& host, int requestTimeout) {
  // Relative to the working directory, which a live TScratchDir has made the scratch directory.
  const std::string path = (fs::current_path() / "Transfer.conf").string();
  std::ofstream(path, std::ios::trunc) << SettingsText(host, requestTimeout);
  return path;
}

// Example: "GET / HTTP/1.1\r\nHost: x\r\n\r\nbody" gives RequestLine "GET / HTTP/1.1" and Headers
// {"Host: x"}; the empty line ends parsing, so the body is ignored.
THead ParseHead(const std::string& raw) {
  THead head;
  size_t pos = 0;
  bool first = true;
  while (pos < raw.size()) {
    const size_t eol = raw.find("\r\n", pos);
    const std::string line = raw.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    if (line.empty()) break;
    if (first)
      head.RequestLine = line;
    else
      head.Headers.push_back(line);
    first = false;
    if (eol == std::string::npos) break;
    pos = eol + 2;
  }
  return head;
}

namespace {

// Port 0 lets the kernel pick a free port, which getsockname reads back into boundPort.
[[nodiscard]] int ListenOn(int port, int& boundPort) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  boundPort = ntohs(addr.sin_port);
  return fd;
}

// Gives up silently on error or zero bytes; MSG_NOSIGNAL turns a closed peer into an error instead
// of a SIGPIPE.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

// FListen and FPort are set before the thread starts, so Serve reads them without the lock.
TLocalServer::TLocalServer(TReply reply) : FReply(reply) {
  FListen = ListenOn(0, FPort);
  FThread = std::thread([this] { Serve(); });
}

// Serve checks FStop at least every 20 ms, so join returns soon; kept sockets are closed only
// after the join, since Serve alone appends to FOpen.
TLocalServer::~TLocalServer() {
  FStop = true;
  FThread.join();
  for (int fd : FOpen) close(fd);
  close(FListen);
}

std::string TLocalServer::Host() const { return "127.0.0.1:" + std::to_string(FPort); }

// A copy is returned under the lock, because Serve appends from its own thread.
std::vector<std::string> TLocalServer::Requests() const {
  std::lock_guard<std::mutex> guard(FLock);
  return FRequests;
}

// One connection at a time: a 20 ms poll keeps FStop checked while idle.
void TLocalServer::Serve() {
  while (!FStop) {
    pollfd p{FListen, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    const int fd = accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::string head;
    // Reads only up to the blank line ending the head; a peer that closes early leaves a partial
    // head, which is still recorded.
    while (!FStop && head.find("\r\n\r\n") == std::string::npos) {
      pollfd c{fd, POLLIN, 0};
      if (poll(&c, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    {
      std::lock_guard<std::mutex> guard(FLock);
      FRequests.push_back(head);
    }
    if (FReply == TReply::Never) {
      FOpen.push_back(fd);  // held open, unanswered, until the server stops
      continue;
    }
    // Status line and headers of each reply; all but the keep-alive one close the connection.
    const char* top = FReply == TReply::Ok            ? "200 OK\r\nContent-Type: text/html"
                      : FReply == TReply::OkKeepAlive ? "200 OK\r\nContent-Type: text/html"
                      : FReply == TReply::NotFound    ? "404 Not Found"
                      : FReply == TReply::Redirect    ? "302 Found\r\nLocation: http://127.0.0.1/elsewhere"
                                                      : "200 OK\r\nLocation: /elsewhere";
    // A keep-alive connection is kept open but never read again, as the loop returns to accept.
    const bool keepAlive = FReply == TReply::OkKeepAlive;
    const std::string body = "<html>ignored</html>";
    SendAll(fd, std::string("HTTP/1.1 ") + top + "\r\nContent-Length: " + std::to_string(body.size()) +
                    "\r\n" + (keepAlive ? "" : "Connection: close\r\n") + "\r\n" + body);
    if (keepAlive)
      FOpen.push_back(fd);
    else
      close(fd);
  }
}

int UnusedPort() {
  int port = 0;
  // The port is free only when closed; another socket may take it before use.
  close(ListenOn(0, port));
  return port;
}

TTinyproxy::TTinyproxy(const fs::path& dir) {
  const char* exe = "/usr/bin/tinyproxy";
  // Without an executable tinyproxy, FPid stays -1 and FPort 0.
  if (access(exe, X_OK) != 0) return;
  const int port = UnusedPort();
  const fs::path conf = dir / "tinyproxy.conf";
  std::ofstream(conf) << "Port " << port << "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                      << "MaxClients 8\nLogLevel Critical\n";
  const std::string confPath = conf.string();
  // -d keeps tinyproxy in the foreground, so FPid is the proxy itself and the destructor can stop
  // and reap it.
  char* argv[] = {const_cast<char*>("tinyproxy"), const_cast<char*>("-d"), const_cast<char*>("-c"),
                  const_cast<char*>(confPath.c_str()), nullptr};
  if (posix_spawn(&FPid, exe, nullptr, nullptr, argv, environ) != 0) {
    FPid = -1;
    return;
  }
  // Up when it takes a connection.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (up) {
      FPort = port;
      return;
    }
    // A child that already exited is reaped here, and FPid is cleared so the destructor signals no
    // stale process.
    if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
      FPid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

TTinyproxy::~TTinyproxy() {
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  waitpid(FPid, nullptr, 0);
}

}  // namespace transfer::test
