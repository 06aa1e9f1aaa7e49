#pragma once
// Walks a front end's command line: flags ("--help"), and options with a value
// given as "--name value" or "--name=value". Unknown options and missing
// values end the walk with a message naming the argument.

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

class OptionScan {
 public:
  // Messages go to `error`.
  OptionScan(const std::vector<std::string>& args, std::initializer_list<std::string_view> flags,
             std::initializer_list<std::string_view> valued, std::string& error)
      : args_(args), flags_(flags), valued_(valued), error_(error) {}

  // Moves to the next argument; false at the end (ok() true) or on a bad one (ok() false).
  bool next();
  bool ok() const { return ok_; }
  const std::string& name() const { return name_; }
  const std::string& value() const { return value_; }
  // Fails the walk with "NAME needs WHAT, not 'VALUE'"; returns false.
  bool bad(const char* what);

 private:
  bool fail(std::string message);

  const std::vector<std::string>& args_;
  std::vector<std::string_view> flags_, valued_;
  std::string& error_;
  size_t i_ = 0;
  std::string name_, value_;
  bool ok_ = true;
};

// The whole text is a number of this type (no sign for unsigned types, no spaces).
template <class T>
bool parseWhole(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The whole text is a finite decimal number.
inline bool parseReal(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace kestrel
