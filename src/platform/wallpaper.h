#pragma once
// The desktop's configured background picture: GNOME's GSettings key where
// its schema is installed, else KDE Plasma's configuration file. Tests
// replace the lookup.

#include <functional>
#include <string>

namespace fv {

// The wallpaper's native path (UTF-8), empty when none can be read.
std::string DesktopWallpaperPath();

// Replaces the lookup (nullptr restores the desktop's own).
void SetWallpaperSource(std::function<std::string()> source);

// The path in GSettings' printed value of picture-uri ("'file:///a/b.jpg'"),
// empty when it names no local file.
std::string WallpaperFromGSettingsValue(const std::string& printed);
// The image of the first wallpaper plugin in Plasma's applet configuration.
std::string WallpaperFromPlasmaConfig(const std::string& config_text);

}  // namespace fv
