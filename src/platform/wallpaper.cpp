/*
 * Finds the desktop background picture. A source installed by SetWallpaperSource is used when
 * there is one; otherwise GSettings is asked through a child process, then KDE Plasma's applet
 * configuration file is read. Both readers pass their raw text to the public parsers, which use
 * LocalPath to reduce it to a local file path or to empty. DesktopWallpaperPath keeps the
 * desktop's answer in function statics for five seconds.
 */
#include "platform/wallpaper.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace fv {

namespace {

// Holds the replacement set by SetWallpaperSource; when it is empty, the desktop is asked.
std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}

std::string LocalPath(const QString& text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return {};
  const QUrl url(t);
  if (url.isValid() && url.scheme() == QLatin1String("file")) return url.toLocalFile().toStdString();
  if (t.startsWith(QLatin1Char('/'))) return t.toStdString();
  return {};
}

std::string FromGSettings() {
  QProcess p;
  p.start(QStringLiteral("gsettings"),
          {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri")});
  // Waits at most 1 s for gsettings to start and 2 s for it to finish. A process that hangs is
  // killed and counts as no answer.
  if (!p.waitForStarted(1000)) return {};
  if (!p.waitForFinished(2000)) {
    p.kill();
    p.waitForFinished(500);
    return {};
  }
  // A failed run or a non-zero exit gives empty, so the caller falls back to Plasma.
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return WallpaperFromGSettingsValue(QString::fromUtf8(p.readAllStandardOutput()).toStdString());
}

std::string FromPlasma() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QFile f(dir + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc"));
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Reads at most 1 MiB of the configuration file.
  return WallpaperFromPlasmaConfig(QString::fromUtf8(f.read(1 << 20)).toStdString());
}

}  // namespace

std::string WallpaperFromGSettingsValue(const std::string& printed) {
  QString t = QString::fromStdString(printed).trimmed();
  if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) t = t.mid(1, t.size() - 2);
  return LocalPath(t);
}

std::string WallpaperFromPlasmaConfig(const std::string& config_text) {
  bool in_wallpaper = false;
  for (const QString& raw : QString::fromStdString(config_text).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Any section header resets the flag; only headers that contain "[Wallpaper]" turn it on.
      in_wallpaper = line.contains(QLatin1String("[Wallpaper]"));
      continue;
    }
    if (in_wallpaper && line.startsWith(QLatin1String("Image="))) {
      std::string path = LocalPath(line.mid(6));
      // An Image= value that is not a local path does not stop the search.
      if (!path.empty()) return path;
    }
  }
  return {};
}

std::string DesktopWallpaperPath() {
  // A test source skips both the desktop and the cache.
  if (Source()) return Source()();
  // Asking the desktop starts a program: the answer serves for a few
  // seconds, so moving through the tree stays quick.
  static std::string path;
  static QElapsedTimer asked;
  constexpr qint64 kKeepMs = 5000;
  // Example: a second call 3 s after the first returns the stored path without starting gsettings
  // again.
  if (asked.isValid() && asked.elapsed() < kKeepMs) return path;
  path = FromGSettings();
  if (path.empty()) path = FromPlasma();
  // The timer restarts even when nothing was found, so an empty answer is also kept for five
  // seconds.
  asked.start();
  return path;
}

void SetWallpaperSource(std::function<std::string()> source) { Source() = std::move(source); }

}  // namespace fv
