// Scripted runs: a scenario file drives the game as a player would (load a scene, press
// buttons, call operations, advance time, lose focus) and checks what it sees.
//
// A scenario is one command a line; `#` starts a comment line. Tokens are separated by spaces;
// a token in double quotes may hold spaces and is marked as quoted. The first expectation that
// fails ends the run: Run returns 1 and prints, as its last line,
//   line N: <the line as written>: saw <what was seen>
// A run must check something: a scenario without any expectation ends with 1 too, and so does
// a file that is not a regular file (a folder, /dev/null, a FIFO). One `advance` or `frames`
// runs at most an hour of game time. Modules add their own commands with AddCommand; the
// grammar is documented in docs/scenarios.md.
// Depends on: the engine, the UI components (for `press` and labels), ui Notices, SQLite (for
// `pref lock`).
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace bw {

struct Token {
  std::string text;
  bool quoted = false;
};

// Thrown by a command whose expectation does not hold; `saw` is what was found instead.
struct ExpectationFailed : std::runtime_error {
  explicit ExpectationFailed(std::string saw) : std::runtime_error(saw), saw(std::move(saw)) {}
  std::string saw;
};

// Thrown for a line that cannot be run (unknown command, bad arguments).
struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "TYPE.FIELD" or "TYPE.FIELD[I]" resolved against the live game.
struct FieldTarget {
  const TypeInfo* type = nullptr;
  const FieldInfo* field = nullptr;
  Component* component = nullptr;  // null for class-wide fields
  long long index = 0;
  bool indexed = false;
};

class ScenarioRunner {
 public:
  using Command = std::function<void(ScenarioRunner&, const std::vector<Token>& args)>;

  // `boot` starts the app at its first scene; `frame` runs one frame of `dt` seconds.
  ScenarioRunner(Engine& engine, std::function<void()> boot, std::function<void(double dt)> frame);

  // Adds (or replaces) a command. `name` is one word ("boot") or two ("expect pref"); a two-word
  // name is matched before a one-word one.
  void AddCommand(const std::string& name, Command cmd);

  // Runs the scenario file; prints failures to `out`. Returns the exit code (0 or 1).
  int Run(const std::filesystem::path& file, std::ostream& out);
  // Runs scenario text (tests). `name` is used in messages.
  int RunText(const std::string& text, const std::string& name, std::ostream& out);

  // ---- Helpers for commands ----
  Engine& engine() { return engine_; }
  void RunFrames(long n);
  void AdvanceSeconds(double seconds);
  // Runs frames until `done` is true or `timeout` seconds pass; returns whether it became true.
  bool AdvanceUntil(const std::function<bool()>& done, double timeout);
  // The newest live component of the registered type `name`; throws ExpectationFailed if none.
  Component& Newest(const std::string& type_name);
  FieldTarget ResolveField(const std::string& target);
  // The object held by a reference field ("TYPE.FIELD[I]").
  SceneObject& ObjectIn(const std::string& target);
  static int32_t ParseInt(const Token& t);
  static double ParseNumber(const Token& t);
  static bool ParseBool(const Token& t);
  static Value ParseValue(const Token& t);
  static constexpr double kStep = 1.0 / 60.0;

 private:
  void AddCoreCommands();
  Engine& engine_;
  std::function<void()> boot_;
  std::function<void(double)> frame_;
  std::map<std::string, Command> commands_;
};

// Splits a line into tokens (double quotes group, \" and \\ escape inside quotes).
std::vector<Token> Tokenize(const std::string& line);

}  // namespace bw
