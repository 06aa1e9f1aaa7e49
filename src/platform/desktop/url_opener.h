#pragma once
// Opens a web page in the system browser: xdg-open with the URL as its one
// argument, started directly (no shell, so nothing in the URL is run).
// Install with Application::setURLHandler, which checks URLs first.

#include <string>

namespace kestrel::desktop {

// False (with one error line) when xdg-open cannot be started.
bool openInBrowser(const std::string& url);

}  // namespace kestrel::desktop
