// The scenario runner and its core commands. Depends on: engine, UI components.
#include "platform/script/ScenarioRunner.h"

#include <sqlite3.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Notices.h"

namespace bw {

namespace {

// Six significant digits with trailing zeros dropped, so 0.50 shows as 0.5 and 1234567 as
// 1.23457e+06. Such text is for failure messages; the comparisons use the unrounded values.
std::string Fmt(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string VecText(const Vec3& v) { return Fmt(v.x) + " " + Fmt(v.y) + " " + Fmt(v.z); }

// `a` holds only what follows the command's one or two words, so `n` does not count them. Throwing
// ScenarioError marks the line as badly written, not as a failed check.
void Need(const std::vector<Token>& a, size_t n, const char* usage) {
  if (a.size() != n) throw ScenarioError(std::string("usage: ") + usage);
}

// The type of the value seen decides how `want` is read. A quoted token never equals a number or
// bool, while a text value ignores the quoting. An unquoted word that does not parse as the seen
// type throws ScenarioError instead of returning false. Floats get a tolerance of 1e-4, scaled by
// the seen value once that exceeds 1: 0.5 allows 0.0001 either way, 2000 allows 0.2.
bool ValuesEqual(const Value& seen, const Token& want) {
  if (auto* i = std::get_if<int32_t>(&seen)) return !want.quoted && ScenarioRunner::ParseInt(want) == *i;
  if (auto* f = std::get_if<float>(&seen))
    return !want.quoted && std::fabs(ScenarioRunner::ParseNumber(want) - *f) <= 1e-4 * std::max(1.0, static_cast<double>(std::fabs(*f)));
  if (auto* b = std::get_if<bool>(&seen)) return !want.quoted && ScenarioRunner::ParseBool(want) == *b;
  if (auto* s = std::get_if<std::string>(&seen)) return *s == want.text;
  return false;
}

}  // namespace

std::vector<Token> Tokenize(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    Token t;
    // A quote opens quoted text only at the start of a token. Inside a bare word it is an ordinary
    // character, so `a"b c"` gives the two tokens `a"b` and `c"`.
    if (line[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // The backslash is dropped and the next character kept as it is, whatever it may be: `\n`
        // yields the letter n, not a line break.
        if (c == '\\' && i < line.size()) {
          t.text += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          t.text += c;
        }
      }
      if (!closed) throw ScenarioError("unterminated quoted text");
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) t.text += line[i++];
    }
    // An empty pair of quotes still arrives here and adds an empty token, which is how a scenario
    // writes an empty text argument.
    out.push_back(std::move(t));
  }
  return out;
}

int32_t ScenarioRunner::ParseInt(const Token& t) {
  int32_t v = 0;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  // from_chars stops at the first character it cannot use, so `p != e` is what refuses "12x". A
  // value outside the range, such as 2147483648, comes back in `ec`. A leading plus sign is
  // refused too.
  if (ec != std::errc() || p != e) throw ScenarioError("'" + t.text + "' is not a 32-bit integer");
  return v;
}

double ScenarioRunner::ParseNumber(const Token& t) {
  char* end = nullptr;
  const double v = std::strtod(t.text.c_str(), &end);
  // strtod leaves `end` on the terminator for an empty string, hence the separate test for it. The
  // finite check turns away "inf", "nan" and overflow such as 1e999, all of which strtod accepts.
  if (t.text.empty() || *end != '\0' || !std::isfinite(v)) throw ScenarioError("'" + t.text + "' is not a number");
  return v;
}

bool ScenarioRunner::ParseBool(const Token& t) {
  if (t.text == "true") return true;
  if (t.text == "false") return false;
  throw ScenarioError("'" + t.text + "' is not true or false");
}

// The spelling picks the type: `"5"` is text, `5` an int32, `5.0` and `5e0` are floats. Quoting is
// checked first, so `"true"` stays text. Unquoted words other than true and false are taken for
// numbers and throw, so text has to be quoted.
Value ScenarioRunner::ParseValue(const Token& t) {
  if (t.quoted) return t.text;
  if (t.text == "true" || t.text == "false") return t.text == "true";
  if (t.text.find_first_of(".eE") != std::string::npos) return static_cast<float>(ParseNumber(t));
  return ParseInt(t);
}

ScenarioRunner::ScenarioRunner(Engine& engine, std::function<void()> boot, std::function<void(double)> frame)
    : engine_(engine), boot_(std::move(boot)), frame_(std::move(frame)) {
  // The core commands go in first, so a module that later calls AddCommand with the same name
  // replaces the built-in one.
  AddCoreCommands();
}

// RunText looks names up as the first token, or the first two joined by one space, so a two-word
// name must be registered with exactly one space.
void ScenarioRunner::AddCommand(const std::string& name, Command cmd) { commands_[name] = std::move(cmd); }

void ScenarioRunner::RunFrames(long n) {
  for (long i = 0; i < n; ++i) frame_(kStep);
}

void ScenarioRunner::AdvanceSeconds(double seconds) {
  if (seconds < 0) throw ScenarioError("cannot advance by a negative time");
  // Time is rounded to whole frames of 1/60 s: 0.5 s runs 30 frames, 0.01 s (0.6 of a frame) runs
  // one, and 0.008 s (0.48) runs none.
  RunFrames(std::lround(seconds / kStep));
}

// `done` is asked before each frame and once more after the last, so a condition that already
// holds costs no frame, and one met by the final frame still counts. A timeout of 0 just asks
// once.
bool ScenarioRunner::AdvanceUntil(const std::function<bool()>& done, double timeout) {
  const long limit = std::lround(timeout / kStep);
  for (long i = 0; i < limit; ++i) {
    if (done()) return true;
    frame_(kStep);
  }
  return done();
}

// The two failures differ on purpose: an unregistered name is a mistake in the scenario, whereas a
// known type with no live component is a state of the game, reported as what was seen.
Component& ScenarioRunner::Newest(const std::string& type_name) {
  const TypeInfo* t = TypeRegistry::Global().Find(type_name);
  if (!t) throw ScenarioError("unknown component type '" + type_name + "'");
  Component* c = engine_.FindNewest(*t);
  if (!c) throw ExpectationFailed("no live " + type_name);
  return *c;
}

// Splits at the first dot, then takes an optional index off the end: `Shop.items[2]` gives type
// `Shop`, field `items` and index 2. Without brackets the index stays 0. Both names are checked
// against the registry before a live component is looked for, so a misspelled field is reported
// even when no such component exists.
FieldTarget ScenarioRunner::ResolveField(const std::string& target) {
  const size_t dot = target.find('.');
  if (dot == std::string::npos) throw ScenarioError("expected TYPE.FIELD, got '" + target + "'");
  FieldTarget ft;
  const std::string type = target.substr(0, dot);
  std::string field = target.substr(dot + 1);
  if (const size_t br = field.find('['); br != std::string::npos) {
    if (field.back() != ']') throw ScenarioError("expected FIELD[INDEX], got '" + field + "'");
    ft.index = ParseInt(Token{field.substr(br + 1, field.size() - br - 2), false});
    ft.indexed = true;
    field = field.substr(0, br);
  }
  ft.type = TypeRegistry::Global().Find(type);
  if (!ft.type) throw ScenarioError("unknown component type '" + type + "'");
  ft.field = ft.type->FindField(field);
  if (!ft.field) throw ScenarioError(type + " has no field '" + field + "'");
  // A static field belongs to the class, so it resolves with no live component and `component`
  // stays null. Callers pass that null on to the field's accessors.
  if (!ft.field->isStatic) ft.component = &Newest(type);
  return ft;
}

SceneObject& ScenarioRunner::ObjectIn(const std::string& target) {
  FieldTarget ft = ResolveField(target);
  if (!ft.field->object) throw ScenarioError(target + " is not a reference field");
  // Only the accessor call is guarded: an EngineError raised while reading the reference becomes
  // the "saw" text of a failed expectation, not an error in the line.
  try {
    return ft.field->object(ft.component, ft.index);
  } catch (const EngineError& e) {
    throw ExpectationFailed(e.what());
  }
}

// Each handler gets the runner as `r` instead of capturing `this`. Being written inside a member
// function, these lambdas may also use its private members, such as `boot_`, which module commands
// cannot reach.
void ScenarioRunner::AddCoreCommands() {
  AddCommand("boot", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 0, "boot");
    r.boot_();
  });
  AddCommand("scene", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "scene NAME");
    try {
      r.engine_.LoadSceneNow(a[0].text);
    } catch (const SceneError& e) {
      // A scene that cannot be loaded is reported as something seen in the game, so it prints as
      // "saw", not as "error".
      throw ExpectationFailed(e.what());
    }
  });
  AddCommand("advance", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "advance SECONDS");
    r.AdvanceSeconds(ParseNumber(a[0]));
  });
  AddCommand("frames", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "frames N");
    r.RunFrames(ParseInt(a[0]));
  });
  AddCommand("call", [](ScenarioRunner& r, const std::vector<Token>& a) {
    if (a.empty()) throw ScenarioError("usage: call TYPE.OP [ARG ...]");
    const size_t dot = a[0].text.find('.');
    if (dot == std::string::npos) throw ScenarioError("expected TYPE.OP");
    const std::string type = a[0].text.substr(0, dot), opname = a[0].text.substr(dot + 1);
    Component& c = r.Newest(type);
    // The operation is looked up on the type of the instance found. The argument count is checked
    // before the invoke, so a wrong count never reaches the operation.
    const OpInfo* op = c.type()->FindOp(opname);
    if (!op) throw ScenarioError(type + " has no operation '" + opname + "'");
    std::vector<Value> args;
    for (size_t i = 1; i < a.size(); ++i) args.push_back(ParseValue(a[i]));
    if (args.size() != op->params.size())
      throw ScenarioError(a[0].text + " takes " + std::to_string(op->params.size()) + " argument(s)");
    r.engine_.CallSafely(c, opname.c_str(), [&] { op->invoke(c, args); });
  });
  AddCommand("press", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "press PATH");
    SceneObject* o = r.engine_.FindObject(a[0].text);
    if (!o) throw ExpectationFailed("no object at " + a[0].text);
    // Checked before the button is touched, so an object hidden by itself or through a parent
    // cannot be pressed, just as a player could not press it.
    if (!o->activeInHierarchy()) throw ExpectationFailed("inactive");
    Button* b = o->GetComponent<Button>();
    if (!b) throw ExpectationFailed("no button on " + a[0].text);
    if (!b->Press()) throw ExpectationFailed("button not interactable");
  });
  AddCommand("focus", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "focus on|off");
    if (a[0].text != "on" && a[0].text != "off") throw ScenarioError("usage: focus on|off");
    r.engine_.SetFocus(a[0].text == "on");
  });
  // Builds both commands from one body. The inner lambda copies `online`, because the parameter is
  // gone by the time the command runs.
  auto reach = [](bool online) {
    return [online](ScenarioRunner& r, const std::vector<Token>& a) {
      Need(a, 0, online ? "online" : "offline");
      auto* h = dynamic_cast<RecordingHooks*>(&r.engine_.hooks());
      if (!h) throw ScenarioError("reachability can only be set in scripted runs");
      h->online = online;
    };
  };
  AddCommand("online", reach(true));
  AddCommand("offline", reach(false));
  AddCommand("pref set", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "pref set KEY INT");
    r.engine_.store().SetInt(a[0].text, ParseInt(a[1]));
  });
  AddCommand("pref clear", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 0, "pref clear");
    r.engine_.store().Clear();
  });
  // Another program holding the save file's write lock, as a backup tool or a second copy of
  // the game might: the store's writes then fail after their short wait.
  struct LockHolder {
    sqlite3* db = nullptr;
    ~LockHolder() {
      if (db) sqlite3_close_v2(db);
    }
  };
  // std::function needs a copyable callable, so the connection sits behind a shared_ptr. It lives
  // as long as the registered command: a scenario that never says `off` frees the lock when the
  // runner is destroyed.
  auto holder = std::make_shared<LockHolder>();
  AddCommand("pref lock", [holder](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "pref lock on|off");
    if (a[0].text == "off") {
      // Ends the transaction and with it the lock. When nothing is held, closing a null handle
      // does nothing, so a stray `off` is harmless.
      if (holder->db) sqlite3_exec(holder->db, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close_v2(holder->db);
      holder->db = nullptr;
      return;
    }
    if (a[0].text != "on") throw ScenarioError("usage: pref lock on|off");
    const std::filesystem::path& file = r.engine_.store().path();
    if (file.empty()) throw ScenarioError("pref lock: the store is not a file");
    if (holder->db) return;
    // Without SQLITE_OPEN_CREATE a missing file is an error and is not created empty. BEGIN
    // IMMEDIATE takes the write lock without changing a row, so the store can still read while its
    // writes are refused.
    if (sqlite3_open_v2(file.c_str(), &holder->db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        sqlite3_exec(holder->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      // The message belongs to the connection, so it is copied before the close. SQLite usually
      // hands back a handle even when opening fails, and that must be closed too; it is null only
      // when memory ran out.
      const std::string why = holder->db ? sqlite3_errmsg(holder->db) : "out of memory";
      sqlite3_close_v2(holder->db);
      holder->db = nullptr;
      throw ScenarioError("pref lock: cannot take the lock: " + why);
    }
  });
  AddCommand("expect pref", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "expect pref KEY INT|absent");
    SettingsStore& s = r.engine_.store();
    // GetInt returns 0 for a missing key, so presence is asked separately; otherwise `expect pref
    // KEY 0` would pass on a key never written.
    const bool has = s.HasKey(a[0].text);
    if (a[1].text == "absent") {
      if (has) throw ExpectationFailed(std::to_string(s.GetInt(a[0].text)));
      return;
    }
    const int32_t want = ParseInt(a[1]);
    if (!has) throw ExpectationFailed("absent");
    if (s.GetInt(a[0].text) != want) throw ExpectationFailed(std::to_string(s.GetInt(a[0].text)));
  });
  AddCommand("expect active", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "expect active TYPE.FIELD[I] true|false");
    const bool want = ParseBool(a[1]);
    const bool seen = r.ObjectIn(a[0].text).activeInHierarchy();
    if (seen != want) throw ExpectationFailed(seen ? "true" : "false");
  });
  AddCommand("expect enabled", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "expect enabled TYPE.FIELD|TYPE true|false");
    const bool want = ParseBool(a[1]);
    bool seen;
    // Without a dot the argument names a type and its newest component is tested. With one, the
    // component held by that field is tested instead.
    if (a[0].text.find('.') == std::string::npos) {
      seen = r.Newest(a[0].text).enabled();
    } else {
      FieldTarget ft = r.ResolveField(a[0].text);
      if (!ft.field->component) throw ScenarioError(a[0].text + " does not hold a component");
      try {
        seen = ft.field->component(ft.component, ft.index).enabled();
      } catch (const EngineError& e) {
        throw ExpectationFailed(e.what());
      }
    }
    if (seen != want) throw ExpectationFailed(seen ? "true" : "false");
  });
  AddCommand("expect text", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "expect text TYPE.FIELD \"TEXT\"");
    FieldTarget ft = r.ResolveField(a[0].text);
    if (!ft.field->component) throw ScenarioError(a[0].text + " does not hold a label");
    Label* l = nullptr;
    try {
      l = dynamic_cast<Label*>(&ft.field->component(ft.component, ft.index));
    } catch (const EngineError& e) {
      throw ExpectationFailed(e.what());
    }
    if (!l) throw ScenarioError(a[0].text + " does not hold a label");
    if (l->text != a[1].text) throw ExpectationFailed("\"" + l->text + "\"");
  });
  AddCommand("expect field", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "expect field TYPE.FIELD VALUE");
    FieldTarget ft = r.ResolveField(a[0].text);
    if (!ft.field->get) throw ScenarioError(a[0].text + " is not an int, float, bool or text field");
    const Value seen = ft.field->get(ft.component);
    if (!ValuesEqual(seen, a[1])) throw ExpectationFailed(ValueToText(seen));
  });
  AddCommand("set field", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 2, "set field TYPE.FIELD VALUE");
    FieldTarget ft = r.ResolveField(a[0].text);
    if (!ft.field->set) throw ScenarioError(a[0].text + " is not an int, float, bool or text field");
    ft.field->set(ft.component, ParseValue(a[1]));
  });
  AddCommand("expect timescale", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "expect timescale VALUE");
    const double seen = r.engine_.time().timeScale();
    if (std::fabs(seen - ParseNumber(a[0])) > 1e-6) throw ExpectationFailed(Fmt(seen));
  });
  AddCommand("expect scene", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "expect scene NAME");
    const std::string& seen = r.engine_.currentScene().name();
    if (seen != a[0].text) throw ExpectationFailed(seen.empty() ? "no scene" : seen);
  });
  AddCommand("expect log", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 1, "expect log \"TEXT\"");
    if (!r.engine_.log().Contains(a[0].text)) throw ExpectationFailed("no such line");
  });
  AddCommand("notice", [](ScenarioRunner&, const std::vector<Token>& a) {
    Need(a, 1, "notice \"TEXT\"");
    Notices::ShowSticky("scenario", a[0].text);
  });
  AddCommand("expect notice", [](ScenarioRunner&, const std::vector<Token>& a) {
    Need(a, 1, "expect notice \"TEXT\"|none");
    const std::vector<Notice> shown = Notices::Visible();
    std::string seen;
    for (const Notice& n : shown) seen += (seen.empty() ? "\"" : ", \"") + n.text + "\"";
    // Only the bare word none means an empty list; `"none"` in quotes looks for a notice with that
    // text.
    if (!a[0].quoted && a[0].text == "none") {
      if (!shown.empty()) throw ExpectationFailed(seen);
      return;
    }
    for (const Notice& n : shown)
      if (n.text == a[0].text) return;
    throw ExpectationFailed(shown.empty() ? "no notice" : seen);
  });
  AddCommand("expect position", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 4, "expect position TYPE.FIELD[I] X Y Z");
    const Vec3 want(ParseNumber(a[1]), ParseNumber(a[2]), ParseNumber(a[3]));
    const Vec3 seen = r.ObjectIn(a[0].text).position();
    // This is the straight-line distance, not a limit per axis: 0.008 off on two axes is about
    // 0.0113 and fails.
    if (glm::length(seen - want) > 0.01f) throw ExpectationFailed(VecText(seen));
  });
  AddCommand("expect rotation", [](ScenarioRunner& r, const std::vector<Token>& a) {
    Need(a, 4, "expect rotation TYPE.FIELD[I] X Y Z");
    const Vec3 want(ParseNumber(a[1]), ParseNumber(a[2]), ParseNumber(a[3]));
    SceneObject& o = r.ObjectIn(a[0].text);
    // Compared as rotations, so 360 and 0, or other spellings of one rotation, agree.
    if (AngleBetween(o.rotation(), QuatFromEuler(want)) > 0.1f) throw ExpectationFailed(VecText(o.eulerAngles()));
  });
}

int ScenarioRunner::Run(const std::filesystem::path& file, std::ostream& out) {
  std::ifstream in(file);
  if (!in) {
    out << file.string() << ": cannot read the scenario file\n";
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), file.string(), out);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& name, std::ostream& out) {
  std::istringstream in(text);
  std::string line;
  int number = 0, checks = 0;
  while (std::getline(in, line)) {
    // Counted before blank and comment lines are skipped, so the number printed matches the line
    // in the file.
    ++number;
    // getline removes only the newline, so a file with Windows line endings would otherwise leave
    // a carriage return at the end of the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string shown = line.substr(first);
    try {
      std::vector<Token> t = Tokenize(line);
      Command* cmd = nullptr;
      size_t used = 0;
      // The two-word name is tried first: `pref set volume 3` finds "pref set" and passes on
      // `volume` and `3`. `used` records how many tokens the name took, so the handler sees only
      // its arguments.
      if (t.size() >= 2) {
        auto it = commands_.find(t[0].text + " " + t[1].text);
        if (it != commands_.end()) cmd = &it->second, used = 2;
      }
      if (!cmd) {
        auto it = commands_.find(t[0].text);
        if (it != commands_.end()) cmd = &it->second, used = 1;
      }
      if (!cmd) throw ScenarioError("unknown command '" + t[0].text + "'");
      std::vector<Token> args(t.begin() + static_cast<long>(used), t.end());
      (*cmd)(*this, args);
      // Reached only when the command returned without throwing. It goes by the first word, so
      // expectations added by modules count as well.
      if (t[0].text == "expect") ++checks;
    } catch (const ExpectationFailed& e) {
      out << "line " << number << ": " << shown << ": saw " << e.saw << "\n";
      return 1;
    } catch (const std::exception& e) {
      out << "line " << number << ": " << shown << ": error: " << e.what() << "\n";
      return 1;
    }
  }
  out << name << ": all " << checks << " expectations hold\n";
  return 0;
}

}  // namespace bw
