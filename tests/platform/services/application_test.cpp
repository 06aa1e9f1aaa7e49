/*
 * Checks what Application does with a URL, its identifier and a quit request. A URL that passes
 * goes to both the recorded list and the handler; a refused one reaches neither and logs one
 * error. The list and the handler are process-wide, so the fixture clears them around each test,
 * on top of the settings fixture that supplies the identifier.
 */
#include "platform/services/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "services_test_support.h"

namespace kestrel::test {
namespace {

class ApplicationTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    Application::clearOpenedURLs();
    Application::setURLHandler([this](const std::string& url) { handed.push_back(url); });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture does; otherwise a
    // later openURL would write into a destroyed vector.
    Application::setURLHandler({});
    Application::clearOpenedURLs();
    SettingsTest::TearDown();
  }

  std::vector<std::string> handed;
  LogCapture log;
};

TEST_F(ApplicationTest, OpensWebURLs) {
  const std::vector<std::string> good = {"https://example.com", "http://example.com/a/b?q=1&r=two#top",
                                         "HTTPS://Example.COM/%7Euser", "https://example.com:8080/"};
  for (const auto& url : good) EXPECT_TRUE(Application::openURL(url)) << url;
  EXPECT_EQ(Application::openedURLs(), good);
  EXPECT_EQ(handed, good);
  EXPECT_EQ(log.errors(), 0);
}

TEST_F(ApplicationTest, RefusesEverythingElse) {
  // The escapes fail for different reasons: %zz has no hex digits, %4 has just one. The last entry
  // puts 20 characters of scheme and host before kMaxURLLength more, so it is 20 over the limit.
  const std::string bad[] = {"file:///etc/passwd",
                             "javascript:alert(1)",
                             "https://example.com/\nrm -rf ~",
                             "https://example.com/a b",
                             "https://example.com/\"quoted\"",
                             "https://example.com/%zz",
                             "https://example.com/%4",
                             "http://",
                             "https:///path",
                             "ftp://example.com",
                             " https://example.com",
                             "https://exämple.com",
                             "",
                             "https://example.com/" + std::string(Application::kMaxURLLength, 'a')};
  for (const auto& url : bad) {
    // A fresh capture per URL keeps the count of one from adding up over the list.
    LogCapture one;
    EXPECT_FALSE(Application::openURL(url)) << url;
    EXPECT_EQ(one.errors(), 1) << url;
    ASSERT_EQ(one.lines().size(), 1u);
    EXPECT_EQ(one.lines()[0].text.find('\n'), std::string::npos);  // one line, whatever the input
  }
  EXPECT_TRUE(Application::openedURLs().empty());
  EXPECT_TRUE(handed.empty());
}

TEST_F(ApplicationTest, WithoutAHandlerTheURLIsRecordedAndLogged) {
  Application::setURLHandler({});
  EXPECT_TRUE(Application::openURL("https://example.com/help"));
  EXPECT_EQ(Application::openedURLs(), std::vector<std::string>{"https://example.com/help"});
  EXPECT_EQ(log.count("Application.openURL: https://example.com/help", true), 1);
}

TEST_F(ApplicationTest, IdentifierComesFromTheSettings) {
  EXPECT_EQ(Application::identifier(), "com.example.test");
}

TEST_F(ApplicationTest, QuitEndsTheCurrentWorldsLoop) {
  World world;
  EXPECT_FALSE(Application::isQuitting());
  Application::quit();
  EXPECT_TRUE(world.quitRequested());
  EXPECT_TRUE(Application::isQuitting());
  // The newest world is the current one, so isQuitting now asks this one although the first is
  // still alive and still quitting.
  World next;  // a fresh world has not been asked to quit
  EXPECT_FALSE(Application::isQuitting());
}

}  // namespace
}  // namespace kestrel::test
