#include "platform/core/json_file.h"

#include <algorithm>

namespace kestrel {
namespace {

using json = nlohmann::json;

// The library's tree builder, stopped at the first error (with its place)
// or when the nesting passes the limit.
class Sax : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  Sax(json& root, int maxDepth) : json_sax_dom_parser(root, false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t n) { return deeper() && json_sax_dom_parser::start_object(n); }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool start_array(std::size_t n) { return deeper() && json_sax_dom_parser::start_array(n); }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    failed = true;
    errorAt = position;
    message = ex.what();
    (void)token;
    return false;
  }

  bool failed = false;
  bool tooDeep = false;
  std::size_t errorAt = 0;
  std::string message;

 private:
  bool deeper() {
    if (++depth_ <= maxDepth_) return true;
    failed = tooDeep = true;
    return false;
  }
  int depth_ = 0;
  int maxDepth_;
};

// "line L, column C" of a byte offset (1-based; the offset is just past the
// token that failed, so step back onto it).
std::string placeOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  if (offset > 0) --offset;
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's messages start "[json.exception.parse_error.101] parse error at line 1, column 2: ";
// keep only what was wrong, since the place is given our own way.
std::string reason(const std::string& what) {
  std::string s = what;
  if (s.rfind("[json.exception.", 0) == 0) {
    std::size_t close = s.find("] ");
    if (close != std::string::npos) s = s.substr(close + 2);
  }
  std::size_t colon = s.find(": ");
  if (s.rfind("parse error", 0) == 0 && colon != std::string::npos) s = s.substr(colon + 2);
  return s;
}

}  // namespace

bool parseJson(std::string_view text, json& out, std::string& why, int maxDepth) {
  json result;
  Sax sax(result, maxDepth);
  bool ok = false;
  try {
    ok = json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true, false);
  } catch (const std::exception& e) {  // e.g. memory; nothing of the library's escapes a loader
    why = std::string("is not valid JSON (") + e.what() + ")";
    return false;
  }
  if (sax.tooDeep) {
    why = "nests deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  if (!ok || sax.failed) {
    why = "is not valid JSON (" + placeOf(text, sax.errorAt) + ": " + reason(sax.message) + ")";
    return false;
  }
  out = std::move(result);
  return true;
}

bool readJsonFile(const std::filesystem::path& file, std::size_t maxBytes, json& out, std::string& why) {
  std::string text;
  if (readRegularFile(file, maxBytes, text, why) != FileReadResult::Ok) return false;
  return parseJson(text, out, why);
}

}  // namespace kestrel
