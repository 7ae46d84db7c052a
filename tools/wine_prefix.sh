# SPDX-License-Identifier: MIT
# Sourced by the scripts that run logxfer.exe under Wine. Sets WINE and WINESERVER, a quiet Wine,
# and a prefix of our own, made on first use: build/windows/wineprefix, or LOGXFER_WINEPREFIX.
# Call wine_prefix_start first and wine_prefix_stop when done.

WINE=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEDEBUG=-all
# Never a WINEPREFIX that the caller uses for other programs: the set-up changes its registry.
export WINEPREFIX=${LOGXFER_WINEPREFIX:-$PWD/build/windows/wineprefix}

wine_prefix_start() {
  if [ ! -f "$WINEPREFIX/.logxfer-prefix" ]; then
    mkdir -p "$WINEPREFIX"
    echo "Making the Wine prefix $WINEPREFIX (slow the first time)"
    # No Mono or Gecko: nothing here needs them, and asking for them only costs time.
    WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot -i >"$WINEPREFIX/wineboot.log" 2>&1 || {
      cat "$WINEPREFIX/wineboot.log"
      return 1
    }
    # Wine gives a program the TMP and TEMP of its registry whatever the Unix environment says;
    # without them a test can leave TMP unset or set it (as WINETMP) to what it wants.
    local key name
    for key in 'HKCU\Environment' \
               'HKLM\System\CurrentControlSet\Control\Session Manager\Environment'; do
      for name in TMP TEMP; do
        "$WINE" reg delete "$key" /v "$name" /f >/dev/null 2>&1 || true
      done
    done
    if env -u WINETMP -u WINETEMP "$WINE" cmd /c set | grep -qiE '^(TMP|TEMP)='; then
      echo "The Wine prefix $WINEPREFIX still sets TMP or TEMP" >&2
      return 1
    fi
    touch "$WINEPREFIX/.logxfer-prefix"
    # The server that served the set-up ends a few seconds after its last program.
    "$WINESERVER" -w
  fi
  # One server for every run that follows, so that each program starts quickly. When one is
  # running already (another script's), it serves as well.
  "$WINESERVER" -p 2>/dev/null || true
  # The first program of a new server starts Wine's own services, which inherit its standard
  # streams and keep them open for as long as they run: a test reading a pipe to the end would
  # wait for ever. So the first program here is one whose streams lead nowhere.
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1
}

wine_prefix_stop() {
  "$WINESERVER" -k 2>/dev/null || true
}
