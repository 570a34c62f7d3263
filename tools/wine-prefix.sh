#!/usr/bin/env bash
# Makes a Wine prefix ready for tiltkeys.exe, with the simulated accelerometer driver
# installed and started. Safe to run again: it only redoes what is missing or changed.
#
#   [WINEARCH=win64] tools/wine-prefix.sh PREFIX DRIVER.sys [--unmanaged]
#
# WINEARCH: win32 (the default) makes 32-bit Windows; win64 makes 64-bit Windows, which runs
# the 32-bit exe under WoW64 and needs the 64-bit build of the driver.
#
# --unmanaged: for an X server without a window manager (Xvfb), Wine draws the window frames
# itself. Needs DISPLAY to point at an X server.
set -euo pipefail
prefix=$1
driver=$2
mode=${3:-managed}
export WINEPREFIX=$prefix WINEARCH=${WINEARCH:-win32} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ ! -f "$prefix/system.reg" ]; then
  echo "Creating the Wine prefix $prefix"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

settings="$prefix/tiltkeys-settings.reg"
if [ ! -f "$settings" ]; then
  # No crash dialog waits for a click, and the Japanese font name finds a font with its glyphs.
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"ＭＳ Ｐゴシック"="IPAPGothic"\r\n\r\n'
    printf '[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\shockmgr]\r\n'
    printf '"Type"=dword:00000001\r\n"Start"=dword:00000002\r\n"ErrorControl"=dword:00000001\r\n'
    printf '"ImagePath"="\\\\SystemRoot\\\\System32\\\\drivers\\\\shockmgr.sys"\r\n'
  } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$settings.new"
  wine regedit /S "$(winepath -w "$settings.new")" >/dev/null 2>&1
  wineserver -w
  mv "$settings.new" "$settings"
  cp -n /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
fi

if [ "$(cat "$prefix/tiltkeys-x11" 2>/dev/null)" != "$mode" ]; then
  # Without a window manager Wine must draw the frames itself, and closing is then immediate.
  key='HKCU\Software\Wine\X11 Driver'
  if [ "$mode" = --unmanaged ]; then
    wine reg add "$key" /v Decorated /d N /f >/dev/null 2>&1
    wine reg add "$key" /v Managed /d N /f >/dev/null 2>&1
  else
    wine reg delete "$key" /v Decorated /f >/dev/null 2>&1 || true
    wine reg delete "$key" /v Managed /f >/dev/null 2>&1 || true
  fi
  wineserver -w
  echo "$mode" >"$prefix/tiltkeys-x11"
fi

mkdir -p "$prefix/drive_c/shockmgr"
installed="$prefix/drive_c/windows/system32/drivers/shockmgr.sys"
if ! cmp -s "$driver" "$installed"; then
  cp "$driver" "$installed"
  # Drivers start with the next Wine session.
  wineserver -k 2>/dev/null || true
  wineserver -w
fi
