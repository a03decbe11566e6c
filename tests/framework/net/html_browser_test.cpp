#include "FMessage.h"
#include "FMessenger.h"
#include "GHTMLBrowser.h"
#include "NetTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Takes every address the browser is asked to open.
using Hook = nettest::AddressHook;

TEST(HtmlBrowser, BuildsEscapedMailAddresses) {
  const struct {
    const char* to;
    const char* subject;
    const char* body;
    const char* address;
  } cases[] = {
      {"a@b.c", nullptr, nullptr, "mailto:a@b.c"},
      {"mailto:a@b.c", nullptr, nullptr, "mailto:a@b.c"},
      {"a@b.c", "Usage report", nullptr, "mailto:a@b.c?subject=Usage%20report"},
      {"a@b.c", nullptr, "line 1\nline 2", "mailto:a@b.c?body=line%201%0Aline%202"},
      {"a@b.c", "x&y=z", "50%?", "mailto:a@b.c?subject=x%26y%3Dz&body=50%25%3F"},
      // A recipient cannot add fields of its own.
      {"a@b.c?bcc=e@f.g", nullptr, nullptr, "mailto:a@b.c%3Fbcc=e@f.g"},
      {nullptr, "s", nullptr, "mailto:?subject=s"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GHTMLBrowser::mailAddress(c.to, c.subject, c.body).text(), c.address) << c.address;
}

TEST(HtmlBrowser, AsksTheHookFirstAndTakesPostedRequests) {
  auto* browser = new GHTMLBrowser(2);
  auto* hook = new Hook;
  browser->setAddressHook(hook);
  EXPECT_TRUE(browser->open("http://127.0.0.1/page"));
  EXPECT_FALSE(browser->open(""));
  browser->postOpenUrl("http://127.0.0.1/posted");
  browser->postOpenUrl(""); // an empty address is handled and does nothing
  ASSERT_EQ(hook->addresses.size(), 1u);
  gMessenger->flush();
  ASSERT_EQ(hook->addresses.size(), 2u);
  EXPECT_EQ(hook->addresses[1], "http://127.0.0.1/posted");
  // A mail request goes to the mail program, which the hook does not see.
  EXPECT_FALSE(browser->sendMail(nullptr, nullptr, nullptr, nullptr));
  FMessage other("somethingElse");
  EXPECT_EQ(browser->handleMessage(other), 0);
  // Requests still queued when the browser goes are dropped with it.
  browser->postOpenUrl("http://127.0.0.1/late");
  browser->setAddressHook(nullptr);
  browser->dropReference();
  gMessenger->flush();
  EXPECT_EQ(hook->addresses.size(), 2u);
  hook->dropReference();
  // The process-wide browser holds its reference.
  auto* global = new GHTMLBrowser(2);
  GHTMLBrowser::setGlobal(global);
  EXPECT_EQ(GHTMLBrowser::getGlobal(), global);
  global->dropReference();
  GHTMLBrowser::setGlobal(nullptr);
  EXPECT_EQ(GHTMLBrowser::getGlobal(), nullptr);
}
} // namespace
