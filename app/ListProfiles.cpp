/*
 * Builds the --list-profiles text from the parsed settings, then works out what the front window
 * picks. A picked number counts from 1, with 0 for the defaults, so the index into the profiles is
 * one less. A profile forced with --profile wins over the window's.
 */
#include "app/ListProfiles.h"

std::string ProfilesText(const Start& start, const widgetset::FrontWindow& front) {
  std::string text = start.SettingsNote() + "\n";
  if (start.Profiles.empty()) {
    text += "Profiles: none; a [NAME] line in the settings file starts one.\n";
  }
  for (const Profile& profile : start.Profiles) {
    text += "[" + profile.Name + "]\n  for:";
    for (const WindowPattern& pattern : profile.For) {
      text += " " + PatternText(pattern);
    }
    text += profile.For.empty() ? " no window (only --profile " + profile.Name + ")\n" : "\n";
    text += "  sets:";
    for (const std::string& line : profile.Sets) {
      // Compared by address, so a line that repeats the first still gets its comma.
      text += (&line == &profile.Sets.front() ? " " : ", ") + line;
    }
    text += profile.Sets.empty() ? " nothing beyond the defaults\n" : "\n";
  }
  std::size_t picked = ProfileFor(start.Profiles, front);
  std::string why;
  if (start.Forced != 0) {
    picked = start.Forced;
    why = " (--profile)";
  } else if (front.Ours) {
    why = " (tiltkeys itself, which keeps the profile in use)";
  }
  return text + "in front: " + FrontWindowText(front) + ": " +
         (picked == 0 ? "the defaults" : "profile " + start.Profiles[picked - 1].Name) + why + "\n";
}
