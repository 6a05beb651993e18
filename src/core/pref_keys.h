// Preference-store keys that more than one subsystem reads or writes. Keys private to one subsystem
// live with it.
#pragma once

#include <string>

namespace mb::prefkeys {

inline constexpr const char* COIN = "COIN";                        // int, coin balance; 30 at first start
inline constexpr const char* FIRSTGAME = "FIRSTGAME";              // int, 1 once the first-start flow is done
inline constexpr const char* IsVibrateEnable = "IsVibrateEnable";  // int, 1 = on (default), 0 = off
inline constexpr const char* LASTDATE = "LASTDATE";                // int, day of month of the last daily bonus
inline constexpr const char* COUNTDAY = "COUNTDAY";                // int, index 0..6 of the current bonus day
inline constexpr const char* Version = "Version";                  // string, the app version that last ran
inline constexpr const char* LANGUAGE = "LANGUAGE";                // int, stored language index; -1 when absent
inline constexpr const char* isRate = "isRate";                    // int 0/1, read at start, written by nobody
inline constexpr const char* isShowRate = "isShowRate";            // int 0/1, read at start, written by nobody

// "DAY1" ... "DAY7": the state of each daily bonus day.
inline std::string DAY(int day) { return "DAY" + std::to_string(day); }

}  // namespace mb::prefkeys
