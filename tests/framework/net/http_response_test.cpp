#include "FUrlHttpHandler.h"
#include "NHttpResponse.h"
#include <gtest/gtest.h>
#include <string>

namespace {
TEST(HttpResponse, ReadsStatusLengthAndRedirects) {
  const struct {
    const char* header;
    int32 status;
    int64 length;
    const char* location;
    bool redirect;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\nbody", 200, 12, "", false},
      {"HTTP/1.0 200 OK\r\n\r\n", 200, 0, "", false},
      // Header names in any letter case; a lone line feed ends a line too.
      {"HTTP/1.1 200 OK\ncontent-length: 7\n\n", 200, 7, "", false},
      {"HTTP/1.0 302 Found\r\nLOCATION:  http://h/x \r\n\r\n", 302, 0, "http://h/x", true},
      {"HTTP/1.0 301 Moved\r\nLocation: /a\r\n\r\n", 301, 0, "/a", true},
      {"HTTP/1.0 307 Moved\r\nLocation: b\r\n\r\n", 307, 0, "b", true},
      {"HTTP/1.0 303 See Other\r\nLocation: /a\r\n\r\n", 303, 0, "/a", false},
      // The status is the number after the first blank, whatever names the protocol.
      {"ICY 200 OK\r\nContent-Length: 3\r\n\r\n", 200, 3, "", false},
      {"SMTP 220 ready\r\n\r\n", 220, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    NHttpResponse r;
    const std::string text(c.header);
    const int32 used = r.parse(text.data(), static_cast<int32>(text.size()));
    EXPECT_GT(used, 0);
    EXPECT_TRUE(r.isComplete());
    EXPECT_EQ(r.getStatus(), c.status);
    EXPECT_EQ(r.getContentLength(), c.length);
    EXPECT_STREQ(r.getLocation().text(), c.location);
    EXPECT_EQ(r.isRedirect(), c.redirect);
  }
  // The header takes up to its empty line; the body follows.
  NHttpResponse r;
  const std::string text = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nbody";
  EXPECT_EQ(text.substr(static_cast<size_t>(r.parse(text.data(), static_cast<int32>(text.size())))),
            "body");
}

TEST(HttpResponse, RecognisesOnlyBasicChallengesOfTheirStatus) {
  const struct {
    const char* header;
    bool proxy;
    bool server;
  } cases[] = {
      {"HTTP/1.0 407 P\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", true, false},
      {"HTTP/1.0 401 U\r\nWWW-Authenticate: Basic realm=\"w\"\r\n\r\n", false, true},
      {"HTTP/1.0 401 U\r\nwww-authenticate: basic realm=\"w\"\r\n\r\n", false, true},
      {"HTTP/1.0 401 U\r\nWWW-Authenticate: Digest realm=\"w\"\r\n\r\n", false, false},
      {"HTTP/1.0 200 OK\r\nWWW-Authenticate: Basic realm=\"w\"\r\n\r\n", false, false},
      {"HTTP/1.0 401 U\r\nProxy-Authenticate: Basic realm=\"p\"\r\n\r\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    NHttpResponse r;
    const std::string text(c.header);
    ASSERT_GT(r.parse(text.data(), static_cast<int32>(text.size())), 0);
    EXPECT_EQ(r.proxyAsksBasic(), c.proxy);
    EXPECT_EQ(r.serverAsksBasic(), c.server);
  }
}

TEST(HttpResponse, RefusesMalformedAndUnboundedHeaders) {
  std::string endless = "HTTP/1.0 200 OK\r\n";
  for (int32 i = 0; i <= NHttpResponse::kMaxLines; ++i) endless += "X-Filler: 1\r\n";
  endless += "\r\n";
  const std::string longLine =
      "HTTP/1.0 200 OK\r\nX-Long: " + std::string(NHttpResponse::kMaxLineLength, 'a') + "\r\n\r\n";
  const std::string cases[] = {
      "HTTP/1.0 2x0 OK\r\n\r\n",
      "HTTP/1.0\r\n\r\n",
      "HTTP/1.0 200 OK\r\nContent-Length: 12abc\r\n\r\n",
      "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n",
      "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n",
      "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n", // no end
      endless,
      longLine,
  };
  for (const std::string& c : cases) {
    SCOPED_TRACE(c.substr(0, 60));
    NHttpResponse r;
    EXPECT_EQ(r.parse(c.data(), static_cast<int32>(c.size())), -1);
    EXPECT_FALSE(r.isComplete());
  }
}

TEST(Base64, EncodesAndDecodesText) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {{"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {"user:pass", "dXNlcjpwYXNz"}};
  for (const auto& c : cases) {
    FString s(c.text);
    ASSERT_TRUE(Base64Encode(s));
    EXPECT_STREQ(s.text(), c.encoded);
    ASSERT_TRUE(Base64Decode(s));
    EXPECT_STREQ(s.text(), c.text);
  }
}

// "=" may stand among the last two characters alone, and the decoding stops at the first.
TEST(Base64, DecodingStopsAtTheFirstFill) {
  const struct {
    const char* encoded;
    const char* text;
  } cases[] = {{"QQ=A", "A"}, {"Zg=a", "f"}, {"Zm8=", "fo"}, {"Zm9vQQ=A", "fooA"}};
  for (const auto& c : cases) {
    FString s(c.encoded);
    ASSERT_TRUE(Base64Decode(s)) << c.encoded;
    EXPECT_STREQ(s.text(), c.text);
  }
}

TEST(Base64, RefusesWhatItCannotCarry) {
  // Encoding: empty texts and bytes of 128 and above, the text unchanged.
  for (const char* refused : {"", "caf\xE9"}) {
    FString s(refused);
    EXPECT_FALSE(Base64Encode(s));
    EXPECT_STREQ(s.text(), refused);
  }
  // Decoding: lengths not a multiple of 4, "=" too early, characters outside the alphabet,
  // decoded bytes of 128 and above.
  // A decoded zero byte is refused too: the text would end there and lose what follows.
  for (const char* refused : {"Zm9vY", "Z=ma", "=Zm9", "Zm9*", "Zm9v\n", "6Q==", "AA==", "AAAA"}) {
    FString s(refused);
    EXPECT_FALSE(Base64Decode(s)) << refused;
    EXPECT_STREQ(s.text(), refused);
  }
}
} // namespace
