# A tray to show the icon in, for tray.sh and bench/tray.sh: a session bus of its own, xfconfd,
# and Xfce's panel (one along the top, with the tray alone) on the X server in DISPLAY. Sourced
# once `root` (a scratch folder), `pids` and XDG_CONFIG_HOME are set; `fail` is called where
# the panel hosts no tray.

# The watcher's property NAME, as gdbus prints it: "(<true>,)".
watcher() {
  gdbus call --session -d org.kde.StatusNotifierWatcher -o /StatusNotifierWatcher \
    -m org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher "$1" 2>/dev/null
}

# Starts the bus and the panel, their output in LOGS; exports DBUS_SESSION_BUS_ADDRESS, and sets
# `panel`, the panel's process; returns once its tray is registered with the watcher.
start_panel() {
  local logs=$1 xml=$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml
  dbus-daemon --session --nofork --print-address=3 3>"$root/bus" >"$logs/dbus.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -s "$root/bus" ] && break; sleep 0.1; done
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$root/bus")
  export DBUS_SESSION_BUS_ADDRESS
  mkdir -p "$xml"
  cat >"$xml/xfce4-panel.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
XML
  /usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd >"$logs/xfconfd.log" 2>&1 &
  pids+=($!)
  xfce4-panel --disable-wm-check >"$logs/panel.log" 2>&1 &
  panel=$!
  pids+=($panel)
  for _ in $(seq 100); do
    [ "$(watcher IsStatusNotifierHostRegistered)" = "(<true>,)" ] && return
    sleep 0.1
  done
  fail "Xfce's panel did not host a tray: $(cat "$logs/panel.log")"
}
