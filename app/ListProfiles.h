// What --list-profiles says: each profile of the settings file, the windows it is for and the
// options it sets, then what the window in front picks now.
#pragma once

#include <string>

#include "app/Settings.h"
#include "ui/vcl/WidgetSet.h"

// Lines, each ending in a newline; the last: "in front: ID from SOURCE: profile NAME", or
// ": the defaults" where no profile is for it, or "in front: unknown (WHY): the defaults".
std::string ProfilesText(const Start& start, const widgetset::FrontWindow& front);
