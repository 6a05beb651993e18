// The app's log: one line per call, to stderr, to the log file once it is open, and to an in-memory tail
// that automation reads back.
// Thread-safe (a mutex): any thread except the audio thread, which never logs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/result.h"

namespace mb::log {

// Off is only a threshold for setStderrLevel: nothing is written with it.
enum class Level { Info, Warning, Error, Off };

// The log file's name inside the app data folder.
inline constexpr const char* kFileName = "memeboard.log";

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// Appends every later line, with a timestamp, to the file at path (creating it); replaces an open one.
[[nodiscard]] store::Status openFile(const std::filesystem::path& path);
void closeFile();

// Lines below the level are kept out of stderr (the file and the tail still get them). Default Info.
void setStderrLevel(Level minimum);

// Lines are numbered from 0 in the order they were written; a line reads "[info] text", "[warning] text"
// or "[error] text". Only the last kTailLines stay in memory.
inline constexpr std::size_t kTailLines = 4096;
std::size_t lineCount();
std::vector<std::string> linesSince(std::size_t index);

}  // namespace mb::log
