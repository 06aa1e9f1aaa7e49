/*
 * Reads the layout of a settings panel from JSON, as pages that hold rows, and formats setting
 * values for display. load hands the file's bytes to parse, which checks the document and then
 * each page, and readRow checks each row against the setting its key names. A mistake costs only
 * its own level: a bad document gives no pages, a bad page is dropped whole, and a bad row leaves
 * its neighbours in place. Each of these logs an error and nothing is thrown for them, so a caller
 * has to cope with an empty result.
 */
#include "platform/prefs/settings_rows.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/prefs/settings_store.h"

namespace kestrel {
namespace {

using Json = nlohmann::json;
using Kind = SettingsRow::Kind;

const char* kindWord(Kind kind) {
  switch (kind) {
    case Kind::Slider: return "slider";
    case Kind::Toggle: return "toggle";
    case Kind::Choice: return "choice";
    case Kind::Bindings: return "bindings";
  }
  // Reached only by a value outside the enumerators, as each of them returns above.
  return "?";
}

// The row kind each setting kind takes.
Kind rowKindFor(SettingInfo::Kind kind) {
  switch (kind) {
    case SettingInfo::Kind::Number: return Kind::Slider;
    case SettingInfo::Kind::Flag: return Kind::Toggle;
    case SettingInfo::Kind::Choice: return Kind::Choice;
  }
  return Kind::Slider;
}

// Empty when the row is usable (filled into out), else what is wrong.
std::string readRow(const Json& j, SettingsRow& out) {
  // The first failed check decides the message, which starts mid-sentence because parse puts the
  // page and row number before it. By then out may be partly filled, so the caller has to discard
  // it.
  if (!j.is_object()) return "is not an object";
  // Copies a text field into its target. An optional field that is absent counts as success and
  // leaves the target as it was.
  auto text = [&](const char* field, std::string& into, bool required) -> std::string {
    auto it = j.find(field);
    if (it == j.end()) return required ? std::string("has no \"") + field + "\"" : std::string();
    if (!it->is_string()) return std::string("\"") + field + "\" is not a text";
    into = it->get<std::string>();
    return {};
  };
  std::string kind;
  // Both fields are read before the loop looks at either result; when both are wrong, only the
  // label is reported.
  for (std::string why : {text("label", out.label, true), text("kind", kind, true)})
    if (!why.empty()) return why;
  // A bindings row stands for no single setting, so it returns before the key is required, and its
  // other fields are not looked at.
  if (kind == "bindings") {
    out.kind = Kind::Bindings;
    return {};
  }
  if (std::string why = text("key", out.key, true); !why.empty()) return why;
  if (kind == "slider") {
    out.kind = Kind::Slider;
  } else if (kind == "toggle") {
    out.kind = Kind::Toggle;
  } else if (kind == "choice") {
    out.kind = Kind::Choice;
  } else {
    return "\"kind\" is \"" + kind + "\", not slider, toggle, choice or bindings";
  }
  const SettingInfo* info = findSetting(out.key);
  if (!info) return "names \"" + out.key + "\", which is not a setting";
  if (rowKindFor(info->kind) != out.kind)
    return std::string("is a ") + kindWord(out.kind) + " but \"" + out.key + "\" takes a " +
           kindWord(rowKindFor(info->kind));
  // A tenth of the range is the default, so a setting from 0 to 2 moves by 0.2 unless the row
  // gives its own step.
  out.step = (info->max - info->min) / 10;
  if (auto it = j.find("step"); it != j.end()) {
    // The type test comes first because get<double>() throws on a value such as a text. For a
    // range of 0 to 2, a step of 2 is accepted and 2.5 is refused.
    if (!it->is_number() || !(it->get<double>() > 0) || it->get<double>() > info->max - info->min)
      return "\"step\" must be a number above 0 and at most the setting's range";
    out.step = it->get<double>();
  }
  std::string show;
  if (std::string why = text("show", show, false); !why.empty()) return why;
  if (show.empty() || show == "number") {
    out.show = SettingsRow::Show::Number;
  } else if (show == "percent") {
    out.show = SettingsRow::Show::Percent;
  } else if (show == "times") {
    out.show = SettingsRow::Show::Times;
  } else {
    return "\"show\" is \"" + show + "\", not number, percent or times";
  }
  if (auto it = j.find("names"); it != j.end()) {
    if (!it->is_object()) return "\"names\" is not an object";
    for (const auto& [value, caption] : it->items()) {
      // Each name has to match one of the setting's choices, so a setting without choices refuses
      // any entry here. The reverse is not checked: a choice may go without a caption.
      bool known = false;
      for (std::string_view c : info->choices) known = known || c == value;
      if (!known) return "\"names\" has \"" + value + "\", which is not a value of \"" + out.key + "\"";
      if (!caption.is_string()) return "\"names\" of \"" + value + "\" is not a text";
      out.names.emplace(value, caption.get<std::string>());
    }
  }
  return {};
}

}  // namespace

SettingsRows SettingsRows::parse(const std::string& text, const std::string& fileName) {
  SettingsRows result;
  // The false argument turns exceptions off; bad text gives a discarded value instead, tested
  // next.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    Log::error(fileName + " is not valid JSON; the settings panel has no rows");
    return result;
  }
  // The contains test has to precede the lookup, since operator[] on a non-const object would
  // insert a missing "pages" as null. The pointer refers into doc and is valid only while doc
  // lives.
  const Json* pages = doc.is_object() && doc.contains("pages") ? &doc["pages"] : nullptr;
  if (!pages || !pages->is_array()) {
    Log::error(fileName + ": expected {\"pages\": [...]}; the settings panel has no rows");
    return result;
  }
  for (std::size_t p = 0; p < pages->size(); ++p) {
    const Json& pj = (*pages)[p];
    const std::string where = fileName + ": page " + std::to_string(p + 1);
    SettingsPage page;
    // A missing field is read as null and so fails its type test. The object test has to be first,
    // because value() throws on anything else.
    if (!pj.is_object() || !pj.value("id", Json()).is_string() || !pj.value("title", Json()).is_string() ||
        !pj.value("rows", Json()).is_array()) {
      Log::error(where + " needs an \"id\" and a \"title\" (texts) and \"rows\" (a list); left out");
      continue;
    }
    page.id = pj["id"].get<std::string>();
    page.title = pj["title"].get<std::string>();
    const Json& rows = pj["rows"];
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SettingsRow row;
      if (std::string why = readRow(rows[r], row); !why.empty()) {
        Log::error(where + " (\"" + page.id + "\"), row " + std::to_string(r + 1) + " " + why + "; left out");
        continue;
      }
      page.rows.push_back(std::move(row));
    }
    // A page is kept even when all its rows were left out, so it can appear with a title and no
    // rows.
    result.pages.push_back(std::move(page));
  }
  return result;
}

SettingsRows SettingsRows::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::error(file.string() + " cannot be read; the settings panel has no rows");
    return {};
  }
  std::ostringstream bytes;
  // An empty file leaves the text empty, which parse then reports as invalid JSON.
  bytes << in.rdbuf();
  return parse(bytes.str(), file.string());
}

std::string formatSettingValue(double value, SettingsRow::Show show) {
  char buffer[32];
  switch (show) {
    case SettingsRow::Show::Percent:
      // Rounding matters here: 0.29 * 100 comes out just under 29 as a double, and a bare cast
      // would show 28.
      std::snprintf(buffer, sizeof buffer, "%d %%", static_cast<int>(std::lround(value * 100)));
      break;
    case SettingsRow::Show::Times:
      std::snprintf(buffer, sizeof buffer, "%gx", std::round(value * 100) / 100);
      break;
    case SettingsRow::Show::Number:
      // Rounds to two decimals, and %g then drops trailing zeros: 1.256 shows as 1.26 and 2.0 as
      // 2. %g keeps six significant digits, so 1234567 would show as 1.23457e+06.
      std::snprintf(buffer, sizeof buffer, "%g", std::round(value * 100) / 100);
      break;
  }
  return buffer;
}

}  // namespace kestrel
