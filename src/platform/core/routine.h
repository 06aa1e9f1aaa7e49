#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Salvo() {
//     for (int i = 0; i < 2; ++i) { Launch(); co_await wait(0.25f); }
//   }
//   startRoutine(Salvo());
//
// A routine belongs to the component that started it. Waits are in game time:
// a paused game (time scale 0) holds every seconds-wait; a frame-wait resumes
// at the next frame whatever the time scale.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace kestrel {

class Routine {
 public:
  struct promise_type {
    // What the routine waits for after its last suspension: seconds >= 0, or
    // a frame when negative.
    float waitSeconds = -1.0f;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().waitSeconds = seconds < 0 ? 0 : seconds;
  }
  void await_resume() const noexcept {}
};

struct WaitForNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = -1.0f; }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time; resumes no earlier than the next frame.
inline WaitForSeconds wait(float seconds) { return {seconds}; }
inline WaitForNextFrame nextFrame() { return {}; }

// Names a started routine, to stop it; 0 names none.
using RoutineHandle = uint64_t;

}  // namespace kestrel
