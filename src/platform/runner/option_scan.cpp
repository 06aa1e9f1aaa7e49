/*
 * Steps through the arguments, one option per call of next(), leaving its name and value for the
 * caller to read; a failure stores its message and makes each later next() return false.
 */
#include "platform/runner/option_scan.h"

namespace kestrel {

bool OptionScan::fail(std::string message) {
  error_ = std::move(message);
  ok_ = false;
  return false;
}

bool OptionScan::next() {
  if (!ok_ || i_ >= args_.size()) return false;
  const std::string& arg = args_[i_++];
  name_ = arg;
  value_.clear();
  for (std::string_view f : flags_)
    if (arg == f) return true;
  bool inlineValue = false;
  // Splits at the first '=': "--a=b=c" is name "--a", value "b=c".
  if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
    name_ = arg.substr(0, eq);
    value_ = arg.substr(eq + 1);
    inlineValue = true;
  }
  bool known = false;
  for (std::string_view v : valued_) known |= name_ == v;
  if (!known) return fail("unknown option '" + arg + "'");
  if (!inlineValue) {
    if (i_ >= args_.size()) return fail(name_ + " needs a value");
    value_ = args_[i_++];
  }
  return true;
}

bool OptionScan::bad(const char* what) { return fail(name_ + " needs " + what + ", not '" + value_ + "'"); }

}  // namespace kestrel
