// The reminder texts, exactly as they are sent (emoji, U+2019 and U+2026 included). Not localized.
#pragma once

namespace mb::reminders {

// The daily reminders: title (empty: the app's display name) and the texts for r = 0 and r = 1.
struct DailyTexts {
  const char* title;
  const char* text0;
  const char* text1;
};

inline constexpr DailyTexts kMorning{"Good Morning", "🔥🎶 Thousands of epic meme sounds are waiting for you! Who will be the sound master today? 🚀😂🎧!🥰🥰🥰", "🎵🤣 New sound drops just landed! Get in and start the ultimate sound battle! 🎮🔥🥳 🧠🥳🎁🎮"};
inline constexpr DailyTexts kNoon{"", "🎁🎶 Surprise! Fresh meme sounds just arrived! Update now and stay on trend! 🏆💥🎧 🏁🏆🏐", "🤯 Can you handle the funniest meme sound collection ever? Open the game and find out! 🎵😂🚀🤔"};
inline constexpr DailyTexts kEvening{"Good Everning", "👑🎧 Who will be crowned the Meme Sound King this week? Jump in and prove your skills! 🎵💥🔥🏐🏁🚀🔥", "📢🔥 Breaking news! New meme sounds just dropped! Play now and check them out! 🚀🎶🏐🏁🚀🔥"};
inline constexpr DailyTexts kRandomHour{"", "🎧💥 Open the game! Legendary meme sounds are waiting for you! 🚀🎵🤣🎁✨", "😂🎶 Just when you thought you had heard it all… BAM! New meme sounds incoming! 🎉🔥🎃🔥👻🥳🎁🎮"};

// The comeback reminders: days ahead and text, by the drawn r.
struct Comeback {
  int days;
  const char* text;
};

inline constexpr Comeback kShortTerm[] = {
    {2, "🎁🤑 A special gift is waiting for you in-game! Don’t miss it! Tap to claim now! 🎧🎮🎉🎁✨"},
    {3, "🤩 This meme sound is going viral! Have you heard it yet? Open the game and check it out! 🚀🔥😂🏁🏆🏐"},
    {5, "🎤🔥 Time to test your creativity! Mix the funniest meme sounds and go viral! 🎧🎵🤣🏐🏁🚀🔥"},
    {7, "🚀🥳 A new batch of hilarious meme sounds just arrived! Are you ready to go wild? 🎶💥😂🎃👻🏁"},
};

inline constexpr Comeback kLongTerm[] = {
    {15, "Thousands of Sound and music collections, everything is ready to welcome you. Conquer now! 🎃🔥👻🥳🎁🎮"},
    {30, "🎉🎧 Are you ready to become the ultimate meme sound legend? Jump in now! 🔥🥳💀🎃👻🏁"},
};

}  // namespace mb::reminders
