// The watch on the X connection: it notes what comes, only once until the reader rearms it, and
// again for what is still unread or comes later; and it ends cleanly whatever it is doing.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/backend/ConnectionWatch.h"

namespace {

// Both ends of a local stream connection, closed at the end.
struct TPair {
  int Ours = -1;
  int Peer = -1;
  TPair() {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    Ours = fds[0];
    Peer = fds[1];
  }
  TPair(const TPair&) = delete;
  TPair& operator=(const TPair&) = delete;
  ~TPair() {
    if (Ours >= 0) close(Ours);
    if (Peer >= 0) close(Peer);
  }
  void Send(char c) const { ASSERT_EQ(write(Peer, &c, 1), 1); }
  char Read() const {
    char c = 0;
    EXPECT_EQ(read(Ours, &c, 1), 1);
    return c;
  }
};

// Waits (for liveness only: the watch's thread runs when the system lets it) until the watch noted.
bool NotedSoon(const TConnectionWatch& watch) {
  for (int i = 0; i < 5000 && !watch.Noted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return watch.Noted();
}

// Nothing noted, while nothing came, after a while the thread had to look.
bool StaysQuiet(const TConnectionWatch& watch) {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !watch.Noted();
}

TEST(ConnectionWatch, NotesWhatComesAndLooksAgainOnlyOnceRearmed) {
  TPair pair;
  const auto watch = TConnectionWatch::Start(pair.Ours);
  ASSERT_TRUE(watch);
  EXPECT_TRUE(StaysQuiet(*watch));

  pair.Send('a');
  EXPECT_TRUE(NotedSoon(*watch));
  // Noted until the reader says it read, though more comes meanwhile.
  pair.Send('b');
  EXPECT_TRUE(NotedSoon(*watch));
  EXPECT_EQ(pair.Read(), 'a');
  // Rearmed with 'b' still unread: noted again at once.
  watch->Rearm();
  EXPECT_TRUE(NotedSoon(*watch));
  EXPECT_EQ(pair.Read(), 'b');
  watch->Rearm();
  EXPECT_TRUE(StaysQuiet(*watch));

  // What comes later is noted too.
  pair.Send('c');
  EXPECT_TRUE(NotedSoon(*watch));
  EXPECT_EQ(pair.Read(), 'c');
}

TEST(ConnectionWatch, NotesAConnectionThatClosedForTheReaderToFindOut) {
  TPair pair;
  const auto watch = TConnectionWatch::Start(pair.Ours);
  ASSERT_TRUE(watch);
  close(pair.Peer);
  pair.Peer = -1;
  EXPECT_TRUE(NotedSoon(*watch));
}

TEST(ConnectionWatch, EndsWhileWaitingOnTheConnectionOrOnTheReader) {
  TPair pair;
  // Waiting on the connection.
  { const auto watch = TConnectionWatch::Start(pair.Ours); }
  // Waiting for the reader to rearm it.
  {
    const auto watch = TConnectionWatch::Start(pair.Ours);
    ASSERT_TRUE(watch);
    pair.Send('a');
    EXPECT_TRUE(NotedSoon(*watch));
  }
  EXPECT_EQ(pair.Read(), 'a');
}

}  // namespace
