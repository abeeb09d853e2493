#!/usr/bin/env bash
# Installs the build into a temporary root and checks what a desktop needs of
# it: the files are where the menu, the icon theme, the file type database,
# man and the help menu look for them, the menu entry and the file type are
# accepted by their tools, and the manual pages format without warnings.
#
# usage: check_install.sh BUILD_DIR
set -euo pipefail
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
u="$root/usr"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for f in bin/ferrovan bin/ferrovan-cli libexec/ferrovan/ferrovan-metafile share/applications/ferrovan.desktop share/mime/packages/ferrovan.xml \
         share/icons/hicolor/scalable/apps/ferrovan.svg share/man/man1/ferrovan.1.gz share/man/man1/ferrovan-cli.1.gz \
         share/doc/ferrovan/copyright share/doc/ferrovan/changelog.Debian.gz share/doc/ferrovan/help/index.html; do
  [ -e "$u/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$u/share/icons/hicolor/${size}x${size}/apps/ferrovan.png"
  if [ ! -f "$png" ]; then fail "no ${size}px icon"; continue; fi
  # PNG header: width and height as big-endian words at bytes 16 and 20.
  dims="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')"
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
done

desktop="$u/share/applications/ferrovan.desktop"
if command -v desktop-file-validate >/dev/null; then
  # Hints and warnings count too.
  out="$(desktop-file-validate "$desktop" 2>&1)" || true
  [ -z "$out" ] || fail "desktop-file-validate: $out"
fi
# The entry, the program's app id and the file type must agree.
grep -qx "Exec=ferrovan %f" "$desktop" || fail "the menu entry does not start ferrovan with a file"
grep -qx "StartupWMClass=Ferrovan" "$desktop" || fail "StartupWMClass does not match the window class"
grep -qx "MimeType=application/x-ferrovan-catalog;" "$desktop" || fail "the menu entry lacks the catalog type"

if command -v update-mime-database >/dev/null; then
  mkdir -p "$root/mime/packages"
  cp "$u/share/mime/packages/ferrovan.xml" "$root/mime/packages/"
  update-mime-database "$root/mime" 2>/dev/null || fail "update-mime-database refused the file type"
  grep -q "^application/x-ferrovan-catalog:\*\.fvd$" "$root/mime/globs" || fail "*.fvd is not the catalog type"
fi

if command -v man >/dev/null; then
  for page in ferrovan ferrovan-cli; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$u/share/man/man1/$page.1.gz" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$page.1: $warnings"
  done
  # Every command ferrovan-cli knows has its entry in the manual page.
  commands="$("$u/bin/ferrovan-cli" --help | sed -n 's/^  \([a-z]*\).*/\1/p')"
  [ -n "$commands" ] || fail "ferrovan-cli --help lists no commands"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$u/share/man/man1/ferrovan-cli.1.gz" 2>/dev/null)"
  for c in $commands; do
    grep -qE "^ +$c( |$)" <<<"$text" || fail "ferrovan-cli.1 has no entry for '$c'"
  done
fi
exit $status
