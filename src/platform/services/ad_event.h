#pragma once
// A list of handlers an ad network calls when something happens to an ad.
// Handlers are added and removed by token; a handler may add or remove
// handlers (its own too) while the event runs: the event calls those that
// were attached when it began and are still attached. A handler that throws
// is reported and the others still run.

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace kestrel {

// Tokens are unique across every event of the run, so removing with a token
// of another event (or of a network replaced since) removes nothing.
int nextAdEventToken();
// One error line for a handler that threw; the event goes on with the next.
void reportAdHandlerError(const char* what);

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  int add(Handler handler) {
    const int token = nextAdEventToken();
    handlers_.push_back({token, std::move(handler)});
    return token;
  }
  void remove(int token) {
    std::erase_if(handlers_, [token](const Entry& e) { return e.token == token; });
  }
  size_t size() const { return handlers_.size(); }

  void operator()(Args... args) const {
    const std::vector<Entry> now = handlers_;  // handlers may change the list
    for (const Entry& e : now) {
      const bool attached =
          std::any_of(handlers_.begin(), handlers_.end(), [&](const Entry& h) { return h.token == e.token; });
      if (!attached || !e.handler) continue;
      try {
        e.handler(args...);
      } catch (const std::exception& error) {
        reportAdHandlerError(error.what());
      }
    }
  }

 private:
  struct Entry {
    int token;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

}  // namespace kestrel
