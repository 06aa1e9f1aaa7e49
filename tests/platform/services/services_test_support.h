#pragma once
// Settings are process-wide: these fixtures point the content folder at test
// data and put everything back afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"

namespace kestrel::test {

inline std::filesystem::path servicesData(const std::string& folder) {
  return std::filesystem::path(KESTREL_TEST_DIR) / "platform/services/data" / folder;
}

class SettingsTest : public ::testing::Test {
 protected:
  // Loads the chosen folder's settings; the log capture then sees only what the test does.
  void useContent(const std::string& folder) {
    Content::setDir(servicesData(folder));
    Settings::reload();
  }
  void SetUp() override { useContent("good"); }
  void TearDown() override {
    Content::setDir(saved_);
    Settings::reload();
  }

 private:
  std::filesystem::path saved_ = Content::dir();
};

}  // namespace kestrel::test
