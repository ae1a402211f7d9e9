# Sourced by the scripts that run the Windows build under wine: a prefix of their own, and the messages
# of wine and the virtual display that read as failures but are not.

# prepare_wine_prefix <folder>: makes (once) and exports the prefix. Wine draws the windows' frames
# itself (there is no window manager on the virtual display), and the dialogs' face "MS Shell Dlg" is
# wine's own Tahoma, copied into the prefix: otherwise wine takes whatever face the machine has and
# the dialogs come out in other sizes on another machine. The window buttons' symbols come from wine's
# Marlett. The Latin Extended-A letters that wine's Tahoma lacks (the "ō" of "Kōbe harbour.wav") are
# added to its copy from its own letters and accents (scripts/compose-letters.py), so that every name
# is drawn in the one face; anything else it lacks comes from DejaVu Sans, as a linked font.
prepare_wine_prefix() {
  export WINEDEBUG=-all WINEPREFIX=$1
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init > /dev/null 2>&1
  fi
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /v Tahoma \
    /t REG_MULTI_SZ /d 'DejaVuSans.ttf,DejaVu Sans' /f > /dev/null 2>&1
  wineserver -w
  local fonts target=$WINEPREFIX/drive_c/windows/Fonts
  for fonts in /usr/share/wine/fonts /usr/share/fonts/truetype/wine; do
    if [ -f "$fonts/tahoma.ttf" ]; then
      cp "$fonts"/tahomabd.ttf "$fonts"/marlett.ttf "$target/"
      if ! /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/compose-letters.py" "$fonts/tahoma.ttf" \
        "$target/tahoma.ttf" > /dev/null; then
        cp "$fonts/tahoma.ttf" "$target/"
        echo "!! the letters wine's Tahoma lacks were not added (python3-fonttools): \"Kōbe\" is drawn in another face" >&2
      fi
      return 0
    fi
  done
  echo "!! wine's Tahoma is missing (package fonts-wine): the dialogs are drawn in another face" >&2
}

# Lines that wine and the virtual display print on their way out, none of them a fault of ours: the
# display's connection ending with the server, a missing 32-bit wine (only 64-bit programs run), and
# the remote-procedure messages of wine's own services.
filter_wine_noise() {
  grep -v -E '^(X connection to :[0-9]+ broken|it looks like wine32 is missing|multiarch needs to be enabled|execute "dpkg --add-architecture i386|apt-get install wine32|[0-9a-f]+:err:rpc:|err:rpc:|_XSERVTransmkdir)' || true
}
