/*
 * Runs scripts line by line and answers the questions commands ask about the scene and the log.
 * run() passes each line to runLine(), which splits off the command name, looks up its row and
 * calls it with the runner's one context. That context outlives the line, so the log mark and the
 * quit flag carry over to the next one. The mark starts at the current end of the log, which hides
 * lines written before the runner was made.
 */
#include "platform/automation/script.h"

#include <istream>

#include "platform/automation/commands.h"
#include "platform/store/log.h"

namespace mb::automation {

engine::SceneObject* ScriptContext::findOne(const std::string& path, std::string& error) const {
  auto found = engine.findAll(path);
  if (found.empty()) {
    error = "missing";
    return nullptr;
  }
  // Prefer an active match when a pattern names several objects.
  for (auto* o : found)
    if (o->activeInHierarchy()) return o;
  return found.front();
}

std::string ScriptContext::state(const std::string& path) const {
  auto found = engine.findAll(path);
  if (found.empty()) return "missing";
  for (auto* o : found)
    if (o->activeInHierarchy()) return "active";
  return "inactive";
}

bool ScriptContext::logged(const std::string& text, bool consume) {
  auto lines = log::linesSince(logMark);
  for (auto& l : lines) {
    if (l.find(text) == std::string::npos) continue;
    // Moves to the end of the log, not just past the hit, so lines logged after the matching one
    // are skipped as well.
    if (consume) logMark = log::lineCount();
    return true;
  }
  return false;
}

ScriptRunner::ScriptRunner(engine::Engine& engine, ScriptHooks hooks, std::ostream& out)
    : context_{engine, std::move(hooks), out, log::lineCount()} {}

ScriptResult ScriptRunner::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so error numbers agree with the script's own lines.
    ++number;
    auto r = runLine(line, number);
    context_.out.flush();  // whoever reads the output through a pipe sees each command's answer at once
    if (!r.ok || r.quit) return r;
  }
  return {};
}

ScriptResult ScriptRunner::runLine(const std::string& raw, int lineNumber) {
  std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return {};
  std::string rest;
  // The trimmed line is not empty here, so there is a first word.
  auto head = words(line, 1, rest);
  std::string error;
  auto* command = findCommand(head[0]);
  if (!command) error = "unknown command";
  ScriptResult result;
  if (!command || !command->run(context_, rest, error)) {
    result.ok = false;
    result.error = "line " + std::to_string(lineNumber) + ": " + line + ": " + error;
  }
  result.quit = context_.quit;
  return result;
}

}  // namespace mb::automation
