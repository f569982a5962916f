// The press: refusals, the request's exact form, its courses and status lines, and proxies.
#include <gtest/gtest.h>

#include "Support.h"
#include "transfer/Unit1.h"

namespace transfer::test {
namespace {

// The last status line of every press that gets past the refusals, whether or not the upload
// succeeded.
const std::string Closing = "Thank you for using Quillvane Transfer";
// This header and Accept follow Host, in this order, in every request the server or proxy
// receives.
const std::string UserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)";
const std::string Accept = "Accept: text/html, */*";

// The status list with each run of "Sending Data..." shown once as "Sending Data...*".
std::vector<std::string> Course(const std::vector<std::string>& memo) {
  std::vector<std::string> out;
  for (const std::string& line : memo) {
    if (line == "Sending Data...") {
      // Only consecutive copies collapse. A "Sending Data..." after any other line starts a new
      // marker, so two separate sends would show two markers.
      if (out.empty() || out.back() != "Sending Data...*") out.push_back("Sending Data...*");
    } else {
      out.push_back(line);
    }
  }
  return out;
}

class Press : public ::testing::Test {
 protected:
  TScratchDir Dir;
  TFakeControls Controls;
  std::unique_ptr<TForm1> Form;

  // Each call writes the score file and makes a new form on the same controls, so a test can
  // change the host or the request time-out. Edits[0] gets an ordinary nick so that no refusal
  // stops the press.
  void Start(const std::string& host, int32_t score = 1234, int requestTimeout = 60) {
    WriteScoreFile("Data.qvs", "VorkhanSarveth", score);
    Form = std::make_unique<TForm1>(Controls, WriteSettings(host, requestTimeout));
    Form->FormCreate();
    Controls.Edits[0] = "Pilot";
  }
  // The five keys come in fixed order, with nick and email percent-encoded and the a8ress value
  // written already encoded. The check value uses 1000, 50000 and 777, the values SettingsText
  // writes for CheckAddend, CheckThreshold and CheckMultiple.
  [[nodiscard]] std::string Query(int32_t score, const std::string& nick, const std::string& email) const {
    return "?na4re=" + PercentEncode(nick) + "&qo2re=" + std::to_string(score) +
           "&a8ress=abc%20DEF%26ghi%3DJKL~mn.o_&ure78d=" +
           std::to_string(ComputeCheckValue(score, 1000, 50000, 777)) + "&pre7ma=" + PercentEncode(email);
  }
};

TEST(Encoding, EveryByteButTheUnreservedIsEncodedUpperCase) {
  // Only letters, digits and - . _ ~ stay as they are. Every other byte, including NUL, DEL, 0xFF
  // and each byte of a UTF-8 letter, becomes % and two upper-case hex digits.
  const std::pair<std::string, std::string> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a&b=c?d#e%f g", "a%26b%3Dc%3Fd%23e%25f%20g"},
      {"/+:@!*'()", "%2F%2B%3A%40%21%2A%27%28%29"},
      {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},  // non-ASCII letters byte by byte
      {std::string("\x00\x1F\x7F\xFF", 4), "%00%1F%7F%FF"},
      {"-42", "-42"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PercentEncode(in), out) << in;
}

TEST(Encoding, TheUrlCarriesTheFiveKeysInOrder) {
  // The score host is used as given, port included, and the script name forms the path
  // /score/<name>.php. An empty email still leaves its key, with an empty value.
  EXPECT_EQ(BuildScoreUrl("h.example:81", "score_vrkm", "A&B", -7, "t t", 9, ""),
            "http://h.example:81/score/score_vrkm.php?na4re=A%26B&qo2re=-7&a8ress=t%20t&ure78d=9&pre7ma=");
}

TEST(Encoding, NicknameAndProxyPortRules) {
  // A nick is refused when it is empty or equals "Name / Nick" or "Name/Nick" ignoring case. Any
  // other blank placement, a lone blank or an ordinary name passes.
  const std::pair<const char*, bool> nicks[] = {
      {"", true},          {"Name / Nick", true},   {"NAME / NICK", true}, {"name/nick", true},
      {"nAmE/NiCk", true}, {" Name / Nick", false}, {"Name/ Nick", false}, {"Name /Nick", false},
      {" ", false},        {"Pilot", false},
  };
  for (const auto& [nick, refused] : nicks) EXPECT_EQ(IsDefaultNick(nick), refused) << '"' << nick << '"';
  // The text must be a whole signed number that fits 32 bits, with no blanks; anything else, empty
  // included, gives 80. No range check happens here, so -5 comes back as -5.
  const std::pair<const char*, int32_t> ports[] = {
      {"8080", 8080}, {"", 80},      {"abc", 80},         {"80x", 80},
      {" 81", 80},    {"3128 ", 80}, {"99999999999", 80}, {"-5", -5},
  };
  for (const auto& [text, port] : ports) EXPECT_EQ(ProxyPortOf(text), port) << '"' << text << '"';
}

TEST_F(Press, RefusalsAreAppendedInOrderAndSendNothing) {
  TLocalServer server(TLocalServer::TReply::Ok);
  struct Case {
    int32_t Score;
    const char* Nick;
    bool Proxy;
    const char* ProxyServer;
    const char* Line;
  };
  // Checks run in the order score, nick, proxy server, and only the first failing one is written.
  // A refusal appends one line to what the list already holds and leaves the file loaded and the
  // button enabled.
  const Case cases[] = {
      {0, "Pilot", false, "", "You cannot send score 0!"},
      {0, "Name / Nick", true, "", "You cannot send score 0!"},  // only the first refusal
      {5, "", true, "", "Please enter your own Nick!"},
      {5, "NAME/NICK", false, "", "Please enter your own Nick!"},
      {5, "Pilot", true, "", "Please enter valid proxy server name!"},
  };
  Start(server.Host());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // The same form is kept, so rewriting the file changes the score that the next press rereads.
    WriteScoreFile("Data.qvs", "VorkhanSarveth", c.Score);
    Controls.Memo = {"earlier line"};
    Controls.Edits[0] = c.Nick;
    Controls.Edits[2] = c.ProxyServer;
    // The box is clicked only when its state differs from the case, since every click toggles
    // UseProxy.
    if (Form->UseProxy != c.Proxy) Form->CheckBox1Click();
    Form->Button1Click();
    EXPECT_EQ(Controls.Memo, (std::vector<std::string>{"earlier line", c.Line}));
    EXPECT_TRUE(Form->FileLoaded);
    EXPECT_TRUE(Controls.Button1Enabled);
  }
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_TRUE(Controls.Boxes.empty());
}

TEST_F(Press, TheDefaultNickIsRefusedOnlyAfterAFileWasRead) {
  TLocalServer server(TLocalServer::TReply::Ok);
  Start(server.Host());
  // With no score file the press shows the not-found box and the dialog and stops there. The
  // default nick never reaches its check, and the status list stays empty.
  std::filesystem::remove("Data.qvs");
  Controls.Edits[0] = "Name / Nick";
  Form->Button1Click();
  EXPECT_EQ(Controls.Boxes.size(), 1u);
  EXPECT_EQ(Controls.DialogsShown, 1);
  EXPECT_TRUE(Controls.Memo.empty());
}

TEST_F(Press, DirectRequestIsExactlyOursAndSucceeds) {
  TLocalServer server(TLocalServer::TReply::Ok);
  Start(server.Host(), -350);
  // The nick holds reserved characters, blanks and a UTF-8 letter, all of which must arrive
  // percent-encoded. Edits[1] is emptied so the last key carries no value.
  const std::string nick = "Ace & Co=1? #5% \xC3\xA9";
  Controls.Edits[0] = nick;
  Controls.Edits[1] = "";
  Form->Button1Click();

  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const THead head = ParseHead(requests[0]);
  EXPECT_EQ(head.RequestLine, "GET /score/score_vrkm.php" + Query(-350, nick, "") + " HTTP/1.1");
  // Exactly three headers in this order: Host as the score host, then the fixed User-Agent and
  // Accept.
  EXPECT_EQ(head.Headers, (std::vector<std::string>{"Host: " + server.Host(), UserAgent, Accept}));
  EXPECT_EQ(
      Course(Controls.Memo),
      (std::vector<std::string>{"Connecting...", "Connected to Quillvane", "Sending Data...*", "Disconected",
                                "Upload sucessfull", "Score: -350 have been sended", Closing}));
  // The verification text never reaches the status list or a box.
  for (const std::string& line : Controls.Memo) EXPECT_EQ(line.find("DEF"), std::string::npos);
  EXPECT_TRUE(Controls.Boxes.empty());
  EXPECT_TRUE(Controls.Button1Enabled);
  EXPECT_FALSE(Controls.WaitCursor);
  EXPECT_FALSE(Controls.ButtonEnabledWhileIdle);
}

TEST_F(Press, CoursesOfTheRequest) {
  using R = TLocalServer::TReply;
  const std::vector<std::string> connected = {"Connecting...", "Connected to Quillvane", "Sending Data...*",
                                              "Disconected"};
  auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> lines = connected;
    lines.insert(lines.end(), tail.begin(), tail.end());
    return lines;
  };
  const std::vector<std::string> success =
      with({"Upload sucessfull", "Score: 1234 have been sended", Closing});
  const std::vector<std::string> failure = with({"Upload failed", Closing});
  struct Case {
    const char* Name;
    R Reply;
    std::vector<std::string> Lines;
  };
  // Only a 200 without a Location header counts as success. A 404, a 302, and even a 200 carrying
  // Location all end in "Upload failed".
  const Case cases[] = {
      {"200, server closes", R::Ok, success},
      {"200, server keeps the connection", R::OkKeepAlive, success},
      {"404", R::NotFound, failure},
      {"302 with Location, not followed", R::Redirect, failure},
      {"200 with Location", R::OkWithLocation, failure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new server per case gives each case its own request count, and Start makes a new form for
    // it.
    TLocalServer server(c.Reply);
    Start(server.Host());
    Form->Button1Click();
    EXPECT_EQ(Course(Controls.Memo), c.Lines);
    EXPECT_EQ(server.Requests().size(), 1u);  // a redirect is not followed
    EXPECT_TRUE(Controls.Button1Enabled);
    EXPECT_FALSE(Controls.WaitCursor);
  }
}

TEST_F(Press, ConnectionThatCannotBeMadeFailsWithOneDisconnect) {
  // Refused (also where "localhost" is tried on two addresses) and a name that is not found.
  for (const std::string& host : {"127.0.0.1:" + std::to_string(UnusedPort()),
                                  "localhost:" + std::to_string(UnusedPort()), std::string("host.invalid")}) {
    SCOPED_TRACE(host);
    // UnusedPort supplies a port with nothing listening, and .invalid names never resolve. Each
    // press therefore fails with no "Connected" line and a single "Disconected".
    Start(host);
    Form->Button1Click();
    EXPECT_EQ(Controls.Memo,
              (std::vector<std::string>{"Connecting...", "Disconected", "Upload failed", Closing}));
  }
}

TEST_F(Press, SilentServerTimesOutAndTheWindowStaysLive) {
  TLocalServer server(TLocalServer::TReply::Never);
  // A one-second request time-out keeps the wait short; the Never server accepts the connection,
  // which is why "Connected" appears, and then stays silent.
  Start(server.Host(), 1234, 1);
  // A click on the proxy box while the request waits counts from the next press on.
  Controls.OnIdle = [&] {
    if (Controls.Idles == 3) Form->CheckBox1Click();
  };
  Form->Button1Click();  // returns: the request time-out of the settings ended the wait
  EXPECT_EQ(Course(Controls.Memo),
            (std::vector<std::string>{"Connecting...", "Connected to Quillvane", "Sending Data...*",
                                      "Disconected", "Upload failed", Closing}));
  // More than three idle calls show that events kept being handled while the press waited.
  EXPECT_GT(Controls.Idles, 3);
  EXPECT_FALSE(Controls.ButtonEnabledWhileIdle);
  EXPECT_TRUE(Controls.Button1Enabled);
  EXPECT_FALSE(Controls.WaitCursor);
  // The click changed the form, yet the request already under way kept the empty proxy server it
  // started with.
  EXPECT_TRUE(Form->UseProxy);
  EXPECT_TRUE(Form->HTTP.ProxyServer.empty());
}

TEST_F(Press, ThroughAProxyTheRequestLineCarriesTheWholeUrl) {
  TLocalServer proxy(TLocalServer::TReply::Ok);
  Start("scores.example.invalid:8080");
  // Only the local test server is contacted, as the proxy; the .invalid score host need not
  // resolve.
  Form->CheckBox1Click();
  Controls.Edits[2] = "127.0.0.1";
  Controls.Edits[3] = std::to_string(proxy.Port());
  Form->Button1Click();
  ASSERT_EQ(proxy.Requests().size(), 1u);
  const THead head = ParseHead(proxy.Requests()[0]);
  // Through a proxy the request line names the absolute URL, score host and port included, while
  // Host still gives the score host.
  EXPECT_EQ(head.RequestLine, "GET http://scores.example.invalid:8080/score/score_vrkm.php" +
                                  Query(1234, "Pilot", "me@mail.example") + " HTTP/1.1");
  EXPECT_EQ(head.Headers, (std::vector<std::string>{"Host: scores.example.invalid:8080", UserAgent, Accept}));
  // Index 4 of the collapsed course is the result line after the four connection lines.
  EXPECT_EQ(Course(Controls.Memo)[4], "Upload sucessfull");

  // Box off again: the next press goes straight to the score server, which does not exist.
  Form->CheckBox1Click();
  Form->Button1Click();
  EXPECT_EQ(proxy.Requests().size(), 1u);
  // The second-to-last line is the result; the last is the closing line.
  EXPECT_EQ(Controls.Memo[Controls.Memo.size() - 2], "Upload failed");
}

TEST_F(Press, ProxyPortThatIsNoNumberMeansPort80) {
  Start("scores.example.invalid");
  Form->CheckBox1Click();
  Controls.Edits[2] = "   ";  // blanks count as a server name
  Controls.Edits[3] = "eighty";
  // The blank name passes the non-empty check and the port falls back to 80, so the press gets as
  // far as connecting and then fails.
  Form->Button1Click();
  EXPECT_EQ(Form->HTTP.ProxyServer, "   ");
  EXPECT_EQ(Form->HTTP.ProxyPort, 80);
  EXPECT_EQ(Controls.Memo.front(), "Connecting...");
  EXPECT_EQ(Controls.Memo[Controls.Memo.size() - 2], "Upload failed");
}

TEST_F(Press, AProxyPortOutsideTheRangeIsAConnectionThatCannotBeMade) {
  TLocalServer proxy(TLocalServer::TReply::Ok);
  Start("scores.example.invalid");
  Form->CheckBox1Click();
  Controls.Edits[2] = "127.0.0.1";
  // ProxyPortOf passes these on as numbers, -5 included, but none is a TCP port from 1 to 65535,
  // so each press fails at the connection and the proxy receives nothing.
  for (const char* port : {"0", "-5", "65536", "99999"}) {
    SCOPED_TRACE(port);
    Controls.Edits[3] = port;
    Form->Button1Click();
    EXPECT_EQ(Controls.Memo,
              (std::vector<std::string>{"Connecting...", "Disconected", "Upload failed", Closing}));
  }
  EXPECT_TRUE(proxy.Requests().empty());
}

TEST_F(Press, TheProxyFieldIsAHostNameAndThePortEditIsThePort) {
  TLocalServer proxy(TLocalServer::TReply::Ok);
  const std::string port = std::to_string(proxy.Port());
  const std::string unused = std::to_string(UnusedPort());
  Start("scores.example.invalid");
  Form->CheckBox1Click();
  struct Case {
    std::string Server;
    std::string Port;
  };
  // The field is taken as a bare host name, so a port, credentials, a scheme, a path, a trailing
  // blank or a leading dash each make the connection fail. In the first case the Port edit names
  // an unused port, so only a port read from the field could have reached the proxy.
  const Case cases[] = {
      {"127.0.0.1:" + port, unused},                            // a port in the field
      {"user:pw@127.0.0.1", port},                              // credentials
      {"http://127.0.0.1", port},                               // a scheme
      {"socks5://127.0.0.1", port},  {"127.0.0.1/path", port},  // a path
      {"127.0.0.1 ", port},                                     // a trailing blank
      {"-127.0.0.1", port},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Server);
    Controls.Edits[2] = c.Server;
    Controls.Edits[3] = c.Port;
    const size_t before = proxy.Requests().size();
    Form->Button1Click();
    EXPECT_EQ(Controls.Memo,
              (std::vector<std::string>{"Connecting...", "Disconected", "Upload failed", Closing}));
    EXPECT_EQ(proxy.Requests().size(), before);
  }
  // A name, and an address, are taken; the port comes from the Port edit.
  for (const std::string server : {"localhost", "127.0.0.1"}) {
    Controls.Edits[2] = server;
    Controls.Edits[3] = port;
    Form->Button1Click();
    EXPECT_EQ(Controls.Memo[Controls.Memo.size() - 2], "Score: 1234 have been sended") << server;
  }
  // Both accepted presses reached the proxy, each with Host as the score host without a port,
  // since this ScoreHost has none.
  const std::vector<std::string> requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const std::string& request : requests)
    EXPECT_EQ(ParseHead(request).Headers,
              (std::vector<std::string>{"Host: scores.example.invalid", UserAgent, Accept}));
}

TEST_F(Press, ThroughTinyproxy) {
  TTinyproxy tinyproxy(Dir.Path());
  // Port 0 means the external proxy could not be started, so the test is skipped rather than
  // failed.
  if (tinyproxy.Port() == 0) GTEST_SKIP() << "tinyproxy is not available";
  for (auto reply : {TLocalServer::TReply::Ok, TLocalServer::TReply::NotFound}) {
    TLocalServer server(reply);
    Start(server.Host());
    // Start makes a new form each round, so the box is clicked only while it is still off.
    if (!Form->UseProxy) Form->CheckBox1Click();
    Controls.Edits[2] = "127.0.0.1";
    Controls.Edits[3] = std::to_string(tinyproxy.Port());
    Form->Button1Click();
    ASSERT_EQ(server.Requests().size(), 1u);
    // rfind from position 0 returning 0 is a prefix check. The line must begin with the same path
    // and query and "HTTP/1.", which leaves the proxy free to forward the request as HTTP/1.0 or
    // 1.1.
    const THead head = ParseHead(server.Requests()[0]);
    // The proxy passes the path and the query on untouched.
    EXPECT_EQ(head.RequestLine.rfind(
                  "GET /score/score_vrkm.php" + Query(1234, "Pilot", "me@mail.example") + " HTTP/1.", 0),
              0u)
        << head.RequestLine;
    const bool ok = reply == TLocalServer::TReply::Ok;
    // Through the proxy the courses match the direct ones: a 200 succeeds and a 404 fails.
    EXPECT_EQ(Course(Controls.Memo),
              ok ? (std::vector<std::string>{"Connecting...", "Connected to Quillvane", "Sending Data...*",
                                             "Disconected", "Upload sucessfull",
                                             "Score: 1234 have been sended", Closing})
                 : (std::vector<std::string>{"Connecting...", "Connected to Quillvane", "Sending Data...*",
                                             "Disconected", "Upload failed", Closing}));
  }
}

}  // namespace
}  // namespace transfer::test
