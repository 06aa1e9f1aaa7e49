#include "platform/desktop/url_opener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include "platform/core/log.h"

extern char** environ;

namespace kestrel::desktop {

bool openInBrowser(const std::string& url) {
  // The child is not waited for (the browser may live on), so let the system reap it.
  static const bool reaping = [] {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sa.sa_flags = SA_NOCLDWAIT;
    return sigaction(SIGCHLD, &sa, nullptr) == 0;
  }();
  (void)reaping;
  std::string program = "xdg-open";
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::error(std::string("cannot start xdg-open to open ") + url + ": " + std::strerror(rc));
    return false;
  }
  return true;
}

}  // namespace kestrel::desktop
