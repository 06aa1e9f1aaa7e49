// Input scripts for the headless runner.
#include "fuzz_main.h"
#include "platform/runner/input_script.h"

void fuzzOne(std::string_view bytes) {
  kestrel::InputScript script;
  std::string error;
  kestrel::InputScript::parse(bytes, "fuzz.script", script, error);
}
