#pragma once
// What the game asks of the application around it: opening a web page,
// its identifier, and quitting.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class Application {
 public:
  using URLHandler = std::function<void(const std::string& url)>;
  static constexpr std::size_t kMaxURLLength = 2048;

  // Opens a web page. Only http and https URLs of printable URL characters
  // with a host are accepted, as the desktop hands them to the system; anything
  // else is refused with one error line. Accepted URLs are recorded (tests and
  // the sim read them) and passed to the handler, if one is set.
  static bool openURL(const std::string& url);
  static bool isWebURL(std::string_view url);
  static const std::vector<std::string>& openedURLs();
  static void clearOpenedURLs();
  // Set by the desktop front end (it opens the system browser, without a shell).
  static void setURLHandler(URLHandler handler);

  static std::string identifier();  // the setting "application.identifier"

  // Asks the current world to end; the front end leaves its loop after the frame.
  static void quit();
  static bool isQuitting();
};

}  // namespace kestrel
