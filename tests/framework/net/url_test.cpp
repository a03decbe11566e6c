#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FSimpleArchive.h"
#include "FUrl.h"
#include "FUrlHandler.h"
#include "IBStream.h"
#include "NStream.h"
#include "NetTestSupport.h"
#include "TempFolder.h"
#include <fstream>
#include <gtest/gtest.h>

namespace {
struct Parsed {
  const char* text;
  const char* protocol;
  const char* host;
  uint16 port;
  const char* file;
  const char* user;
  const char* password;
  const char* url;
  const char* name;
  int32 kind;
};

TEST(Url, ParsesTextIntoItsParts) {
  const Parsed cases[] = {
      {"http://joe:secret@example.org:8080/a/b.txt", "http", "example.org", 8080, "a/b.txt", "joe",
       "secret", "http://example.org:8080/a/b.txt", "b.txt", FPath::kFile},
      // The protocol's default port comes from the registry; an empty file is a folder.
      {"http://example.org", "http", "example.org", 80, "", "", "", "http://example.org:80/", "",
       FPath::kFolder},
      {"  https://h/x/  ", "https", "h", 443, "x/", "", "", "https://h:443/x/", "x",
       FPath::kFolder},
      // User information without ":" leaves user and password as they were (empty here).
      {"http://joe@h:81/f", "http", "h", 81, "f", "", "", "http://h:81/f", "f", FPath::kFile},
      // An unregistered protocol has no port.
      {"gopher://h/f", "gopher", "h", 0, "f", "", "", "gopher://h/f", "f", FPath::kFile},
      {"stmp://10.0.0.5/", "stmp", "10.0.0.5", 6991, "", "", "", "stmp://10.0.0.5:6991/", "",
       FPath::kFolder},
      {"file:///C:/dir/a.txt", "file", "", 0, "C:/dir/a.txt", "", "", "file:///C:/dir/a.txt",
       "a.txt", FPath::kFile},
      // A port that is no number of the port range gives none.
      {"http://h:99999/f", "http", "h", 0, "f", "", "", "http://h/f", "f", FPath::kFile},
      // Only a whole number counts: no digits taken from inside other text, no wrapping.
      {"http://h:80abc/f", "http", "h", 0, "f", "", "", "http://h/f", "f", FPath::kFile},
      {"http://h:abc8080/f", "http", "h", 0, "f", "", "", "http://h/f", "f", FPath::kFile},
      {"http://h:4294967376/f", "http", "h", 0, "f", "", "", "http://h/f", "f", FPath::kFile},
      {"http://h:-80/f", "http", "h", 0, "f", "", "", "http://h/f", "f", FPath::kFile},
  };
  for (const Parsed& c : cases) {
    SCOPED_TRACE(c.text);
    FUrl url(c.text);
    EXPECT_STREQ(url.getProtocol().text(), c.protocol);
    EXPECT_STREQ(url.getHost().text(), c.host);
    EXPECT_EQ(url.getPort(), c.port);
    EXPECT_STREQ(url.getFile().text(), c.file);
    EXPECT_STREQ(url.getUser().text(), c.user);
    EXPECT_STREQ(url.getPassword().text(), c.password);
    EXPECT_STREQ(url.getUrl().text(), c.url);
    EXPECT_STREQ(url.getName().text(), c.name);
    EXPECT_EQ(url.getKind(), c.kind);
  }
}

TEST(Url, KeepsPartsTheTextDoesNotMention) {
  FUrl url("https", "host", 8000, "old", "u", "p");
  url.setUrl("other/new/file");
  EXPECT_STREQ(url.getProtocol().text(), "https");
  EXPECT_STREQ(url.getHost().text(), "other");
  EXPECT_EQ(url.getPort(), 443); // no port in the text: the protocol's default
  EXPECT_STREQ(url.getFile().text(), "new/file");
  EXPECT_STREQ(url.getUser().text(), "u");
  EXPECT_STREQ(url.getPassword().text(), "p");
  // The folder text of the path form holds the protocol, host, port and the file's folder.
  EXPECT_STREQ(url.folder().text(), "https://other:443/new");
}

TEST(Url, AscendsAndDescendsOnTheFile) {
  struct Step {
    const char* file;
    const char* ascended;
    bool result;
  } steps[] = {{"a/b/", "a/", true}, {"a", "", true}, {"", "", false}, {"a/b/c.txt", "a/b/", true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.file);
    FUrl url("http", "h", 80, s.file, nullptr, nullptr);
    EXPECT_EQ(url.ascend(), s.result);
    EXPECT_STREQ(url.getFile().text(), s.ascended);
    EXPECT_EQ(url.isRoot(), *s.ascended == 0);
  }
  FUrl url("http", "h", 80, "", nullptr, nullptr);
  url.descend("a", FPath::kFolder);
  url.descend("b.txt", FPath::kFile);
  EXPECT_STREQ(url.getFile().text(), "a/b.txt");
  EXPECT_STREQ(url.getName().text(), "b.txt");
}

TEST(Url, EncodesAndDecodes) {
  const struct {
    const char* text;
    const char* encoded;
  } encodes[] = {
      {"a b#", "a%20b%23"}, {"&+-./09=?AZaz_~", "&+-./09=?AZaz_~"}, {"\xE9:%", "%e9%3a%25"}};
  for (const auto& c : encodes) {
    FString s(c.text);
    UrlEncode(s);
    EXPECT_STREQ(s.text(), c.encoded);
    UrlDecode(s);
    EXPECT_STREQ(s.text(), c.text);
  }
  const struct {
    const char* text;
    const char* decoded;
  } decodes[] = {{"%41%2541", "A%41"}, // a decoded "%" is not decoded again
                 {"%4a%4A", "JJ"},     // both letter cases
                 {"100%", "100%"},     // a "%" without two digits stays
                 {"%g1%4", "%g1%4"},
                 {"a%00b", "a%00b"}}; // a zero byte would cut the text: it stays encoded
  for (const auto& c : decodes) {
    FString s(c.text);
    UrlDecode(s);
    EXPECT_STREQ(s.text(), c.decoded) << c.text;
  }
}

TEST(Url, EqualityTakesAllSixParts) {
  FUrl a("http", "h", 80, "f", "u", "p1");
  FUrl b("http", "h", 80, "f", "u", "p2");
  FUrl c("http", "h", 80, "f", "u", "p1");
  EXPECT_FALSE(a.isEqual(&b));
  EXPECT_TRUE(a.isEqual(&c));
  FPath path("f", FPath::kFile);
  EXPECT_FALSE(a.isEqual(&path));
}

TEST(Url, ArchivesWithoutThePassword) {
  FUrl url("http", "host", 8080, "a/b", "joe", "secret");
  FMemoryStream stream;
  {
    FSimpleArchive out(&stream, true);
    ASSERT_TRUE(out.writeObject(&url, false));
  }
  stream.rewind();
  FSimpleArchive in(&stream, false);
  CmObject* read = in.readObject("FUrl", false);
  ASSERT_NE(read, nullptr);
  ASSERT_TRUE(read->isTypeOf("FUrl"));
  auto* back = static_cast<FUrl*>(read);
  EXPECT_STREQ(back->getUrl().text(), "http://host:8080/a/b");
  EXPECT_STREQ(back->getUser().text(), "joe");
  EXPECT_STREQ(back->getPassword().text(), "");
  EXPECT_STREQ(back->getName().text(), "b");
  read->dropReference();
  // The password's place holds an empty counted string: nothing of it is in the bytes.
  const std::string bytes(stream.getData(), static_cast<size_t>(stream.getSize()));
  EXPECT_EQ(bytes.find("secret"), std::string::npos);
}

TEST(Url, StoresItsAttributesWithoutThePassword) {
  FUrl url("http", "host", 0, "", "joe", "secret");
  FAttributes a;
  ASSERT_TRUE(url.storeAttributes(a));
  FString text;
  EXPECT_TRUE(a.getString("Protocol", text));
  EXPECT_TRUE(a.getString("Host", text));
  int32 port = -1;
  EXPECT_TRUE(a.getInt("Port", port));
  EXPECT_EQ(port, 0);
  EXPECT_FALSE(a.getString("File", text));
  EXPECT_TRUE(a.getString("User", text));
  EXPECT_FALSE(a.getString("Password", text));
  FUrl loaded;
  a.setString("File", "x/y");
  ASSERT_TRUE(loaded.loadAttributes(a));
  EXPECT_STREQ(loaded.getUrl().text(), "http://host/x/y");
  EXPECT_STREQ(loaded.getName().text(), "y");
}

TEST(Url, CopiesLookUpTheirOwnHandler) {
  FUrl url("http://127.0.0.1/f");
  ASSERT_TRUE(url.findHandler());
  FUrl copy(url);
  ASSERT_NE(copy.getHandler(), nullptr);
  EXPECT_NE(copy.getHandler(), url.getHandler());
  EXPECT_TRUE(copy.getHandler()->isTypeOf("FUrlHttpHandler"));
  FUrl https("https://127.0.0.1/f");
  ASSERT_TRUE(https.findHandler());
  EXPECT_TRUE(https.getHandler()->isA("FUrlHttpsHandler"));
  EXPECT_TRUE(https.getHandler()->isTypeOf("FUrlHttpHandler"));
  FUrl unknown("gopher://h/f");
  EXPECT_FALSE(unknown.findHandler());
  EXPECT_EQ(unknown.openStream(), nullptr);
}

// Writes the file into the folder; a "file" URL naming it (its file part unencoded).
FUrl fileUrlOf(testsupport::TempFolder& folder, const char* name, const char* contents) {
  {
    std::ofstream out(folder.at(name), std::ios::binary);
    out << contents;
  }
  FString native(folder.file(name).c_str());
  native.replaceChar('\\', '/');
  return FUrl("file", "", 0, native.text()[0] == '/' ? native.text() + 1 : native.text(), nullptr,
              nullptr);
}

TEST(Url, FileHandlerReadsALocalFile) {
  testsupport::TempFolder folder("url");
  FUrl url = fileUrlOf(folder, "a b.txt", "file contents");
  FString encoded = url.getFile();
  UrlEncode(encoded);
  url.setFile(encoded.text(), false);
  IUrl* face = nullptr;
  ASSERT_EQ(url.queryInterface(IID_IUrl.data(), reinterpret_cast<void**>(&face)), kResultOk);
  EXPECT_EQ(face->openStream(nullptr), kInvalidArgument);
  IBStream* stream = nullptr;
  ASSERT_EQ(face->openStream(&stream), kResultOk);
  char buffer[64] = {};
  int32 got = 0;
  EXPECT_EQ(stream->read(buffer, sizeof buffer, &got), kResultOk);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), "file contents");
  EXPECT_EQ(url.getHandler()->getSize(), 13);
  stream->release();
  EXPECT_TRUE(url.getHandler()->close());
  EXPECT_FALSE(url.getHandler()->close());
  char text[IUrl::kUrlBufferSize];
  EXPECT_EQ(face->getUrl(text), kResultOk);
  EXPECT_EQ(std::string(text).rfind("file:///", 0), 0u);
  EXPECT_EQ(face->set("http", "h", 81, "x"), kResultOk);
  EXPECT_STREQ(url.getUrl().text(), "http://h:81/x");
  face->release();

  FUrl missing("file", "", 0, "no/such/file.txt", nullptr, nullptr);
  EXPECT_EQ(missing.openStream(), nullptr);
}
// The file system opens a URL given for reading through the URL's handler and hands out the
// handler's stream; closing gives it back (a file URL's stream is a file stream, an HTTP
// URL's the URL's own stream, which its handler closes). A URL for writing opens nothing.
TEST(Url, TheFileSystemOpensAndClosesAUrlsStream) {
  testsupport::TempFolder folder("url");
  FUrl url = fileUrlOf(folder, "u.txt", "through the file system");
  FNFileSystem& fs = FNFileSystem::global();
  const auto readAll = [](FStream* stream) {
    char buffer[64] = {};
    int32 got = 0;
    static_cast<IBStream*>(stream)->read(buffer, sizeof buffer, &got);
    return std::string(buffer, static_cast<size_t>(got > 0 ? got : 0));
  };
  EXPECT_EQ(fs.openStream(&url, FFileSystem::kWrite, nullptr), nullptr);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FStream* stream = fs.openStream(&url, FFileSystem::kRead | FFileSystem::kShareRead, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream, url.getHandler()->getStream()) << "the handler's own stream";
    EXPECT_EQ(readAll(stream), "through the file system");
    EXPECT_TRUE(fs.closeStream(stream));
    // The handler still holds its stream until it closes it.
    EXPECT_TRUE(url.getHandler()->close());
  }
  FUrl missing("file", "", 0, "no/such/file.txt", nullptr, nullptr);
  EXPECT_EQ(fs.openStream(&missing, FFileSystem::kRead, nullptr), nullptr);

  if (!nettest::haveServers()) GTEST_SKIP() << "run through net_servers.py";
  FUrl http(("http://127.0.0.1:" + nettest::env("QXM_TEST_HTTP_PORT") + "/small.txt").c_str());
  FStream* stream = fs.openStream(&http, FFileSystem::kRead, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->isTypeOf("FUrlStream"));
  EXPECT_EQ(readAll(stream), "Hello, network!\n");
  EXPECT_TRUE(fs.closeStream(stream));
  EXPECT_EQ(http.getHandler()->getStream(), nullptr) << "the handler closed it";
}
} // namespace
