#!/usr/bin/env bash
# A private Firebird 3 server for the tests that need one (login with a
# password, "host/port:path" names).
#
#   fbserver.sh start DIR   builds DIR from scratch and starts the server
#   fbserver.sh stop DIR    stops it
#   fbserver.sh pause DIR   kills it at once (as a crash would), keeping DIR
#   fbserver.sh resume DIR  starts it again on the same port, with DIR as it is
#
# The server listens on 127.0.0.1 only, on the first free port from 3051 on
# (written to DIR/port), with a security database of its own in DIR holding
# the users SYSDBA / masterkey and JPEREZ / clave123, and its own lock
# directory (FIREBIRD_LOCK). The system's Firebird service is neither needed
# nor touched. DIR/pid holds the server's process id, DIR/server.log its output.
# The server is told apart from any other Firebird process by its
# FIREBIRD_LOCK, which names DIR.
#
# How the configuration is made private: the server runs in a mount namespace
# of its own (unshare -m) in which DIR's firebird.conf and databases.conf are
# bind-mounted over the installed ones; nothing outside that process sees
# them. Pointing FIREBIRD at another root directory would be simpler, but
# Debian's Firebird 3 then fails to load its character sets ("CHARACTER SET
# ISO8859_1 is not installed"); that is only the fallback where namespaces are
# refused, and then only the built-in character sets (NONE, ASCII, UTF8,
# OCTETS) work.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|pause|resume DIR" >&2
  exit 2
fi

server_bin=${FIREBIRD_SERVER_BIN:-/usr/sbin/firebird}
isql_bin=$(command -v isql-fb || command -v isql || true)
src=
mode=
# Absolute, so that the server's environment names it the same way every time.
lockdir=$(mkdir -p "$dir" && cd "$dir" && pwd)/lock

# The installed root: firebird.msg and the configuration files next to it.
find_root() {
  local d c
  d=$(fb_config --msgdir 2>/dev/null || true)
  for c in "$d" /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird; do
    if [ -n "$c" ] && [ -f "$c/firebird.msg" ] && [ -e "$c/firebird.conf" ]; then
      echo "$c"
      return 0
    fi
  done
  return 1
}

# The server processes started for DIR: /usr/sbin/firebird processes whose
# FIREBIRD_LOCK is DIR's lock directory (no other process has that).
our_pids() {
  local p
  for p in $(pgrep -x "$(basename "$server_bin")" 2>/dev/null || true); do
    if tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "FIREBIRD_LOCK=$lockdir"; then
      echo "$p"
    fi
  done
}

running() {
  [ -n "$(our_pids)" ]
}

stop_server() {
  local pids
  pids=$(our_pids)
  if [ -n "$pids" ]; then
    # shellcheck disable=SC2086
    kill -TERM $pids 2>/dev/null || true
    # Firebird 3 can sit on SIGTERM for a minute; its test databases need no
    # orderly shutdown, so after a short grace period it is killed.
    for _ in $(seq 1 25); do
      running || break
      sleep 0.2
    done
    pids=$(our_pids)
    if [ -n "$pids" ]; then
      # shellcheck disable=SC2086
      kill -KILL $pids 2>/dev/null || true
      for _ in $(seq 1 25); do
        running || break
        sleep 0.2
      done
    fi
  fi
  rm -f "$dir/pid" "$dir/port"
}

port_busy() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

write_config() {
  cat >"$dir/conf/firebird.conf" <<CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
AuthServer = Srp
UserManager = Srp
UdfAccess = None
CONF
}

# Runs a command with DIR's configuration in place of the installed one.
with_private_config() {
  if [ "$mode" = namespace ]; then
    unshare -m --propagation private sh -c '
      mount --bind "$1" "$3" && mount --bind "$2" "$4" || exit 97
      shift 4
      exec "$@"' sh "$dir/conf/firebird.conf" "$dir/conf/databases.conf" \
      "$(readlink -f "$src/firebird.conf")" "$(readlink -f "$src/databases.conf")" "$@"
  else
    FIREBIRD="$dir/root" "$@"
  fi
}

start_server() {
  [ -x "$server_bin" ] || { echo "fbserver: $server_bin not found (package firebird3.0-server)" >&2; exit 1; }
  [ -n "$isql_bin" ] || { echo "fbserver: isql-fb not found (package firebird3.0-utils)" >&2; exit 1; }
  src=$(find_root) || { echo "fbserver: no Firebird 3 installation found" >&2; exit 1; }

  stop_server
  rm -rf "$dir"
  mkdir -p "$dir/conf" "$dir/lock" "$dir/db"
  dir=$(cd "$dir" && pwd)
  echo "security.db = $dir/security3.fdb" >"$dir/conf/databases.conf"
  write_config 3051
  export FIREBIRD_LOCK="$lockdir"

  mode=namespace
  if ! unshare -m --propagation private true 2>/dev/null; then
    mode=root
    echo "fbserver: mount namespaces refused; using a private FIREBIRD root (built-in character sets only)" >&2
    mkdir -p "$dir/root"
    for f in "$src"/*; do
      case $(basename "$f") in
        firebird.conf|databases.conf) ;;
        *) ln -s "$(readlink -f "$f")" "$dir/root/$(basename "$f")" ;;
      esac
    done
    ln -s "$dir/conf/firebird.conf" "$dir/root/firebird.conf"
    ln -s "$dir/conf/databases.conf" "$dir/root/databases.conf"
  fi

  # The security database is built with the embedded engine under the private
  # configuration, which names it as its own security database: the users
  # land in it and nowhere else.
  with_private_config "$isql_bin" -q >"$dir/security.log" 2>&1 <<SQL || true
create database '$dir/security3.fdb' user 'SYSDBA';
create user SYSDBA password 'masterkey' using plugin Srp;
create user JPEREZ password 'clave123' using plugin Srp;
commit;
SQL
  if [ ! -f "$dir/security3.fdb" ] || grep -q "Statement failed" "$dir/security.log"; then
    echo "fbserver: could not build the security database:" >&2
    cat "$dir/security.log" >&2
    exit 1
  fi

  local port ok bg gone tries=0
  for port in $(seq 3051 3099); do
    port_busy "$port" && continue
    tries=$((tries + 1))
    [ $tries -le 5 ] || break
    write_config "$port"
    with_private_config setsid "$server_bin" </dev/null >"$dir/server.log" 2>&1 &
    bg=$!
    ok=0
    gone=0
    for _ in $(seq 1 150); do
      if port_busy "$port" && running; then ok=1; break; fi
      # Started and gone for a second: it failed (port taken, bad configuration).
      if ! kill -0 "$bg" 2>/dev/null && ! running; then
        gone=$((gone + 1))
        [ $gone -lt 10 ] || break
      fi
      sleep 0.1
    done
    if [ $ok = 1 ]; then
      our_pids | head -n 1 >"$dir/pid"
      echo "$port" >"$dir/port"
      break
    fi
    # The port was taken under us or the server died: try the next one.
    stop_server
  done
  [ -f "$dir/port" ] || { echo "fbserver: the server did not start" >&2; cat "$dir/server.log" >&2; exit 1; }

  # Accepting connections is not enough: check that a login goes through and
  # that the server has its character sets.
  unset FIREBIRD_LOCK
  if ! timeout 30 "$isql_bin" -q >"$dir/probe.log" 2>&1 <<SQL
create database '127.0.0.1/$port:$dir/db/probe.fdb' user 'SYSDBA' password 'masterkey' default character set ISO8859_1;
create table probe (t varchar(10));
select current_user from rdb\$database;
SQL
  then
    cat "$dir/probe.log" >&2
    stop_server
    exit 1
  fi
  if grep -q "Statement failed" "$dir/probe.log"; then
    if [ "$mode" = root ] && grep -q "is not installed" "$dir/probe.log"; then
      echo "fbserver: warning: this server lacks the non-built-in character sets" >&2
    else
      cat "$dir/probe.log" >&2
      stop_server
      exit 1
    fi
  fi
  echo "Firebird server running on 127.0.0.1:$port (pid $(cat "$dir/pid"), directory $dir)"
}

# The server started afresh over what DIR holds, on the port it had.
resume_server() {
  local port
  port=$(cat "$dir/port" 2>/dev/null || true)
  [ -n "$port" ] || { echo "fbserver: no server was started in $dir" >&2; exit 1; }
  src=$(find_root) || { echo "fbserver: no Firebird 3 installation found" >&2; exit 1; }
  dir=$(cd "$dir" && pwd)
  if [ -d "$dir/root" ]; then mode=root; else mode=namespace; fi
  running && return 0
  export FIREBIRD_LOCK="$lockdir"
  with_private_config setsid "$server_bin" </dev/null >>"$dir/server.log" 2>&1 &
  for _ in $(seq 1 150); do
    if port_busy "$port" && running; then
      our_pids | head -n 1 >"$dir/pid"
      echo "Firebird server running again on 127.0.0.1:$port"
      return 0
    fi
    sleep 0.1
  done
  echo "fbserver: the server did not start again" >&2
  exit 1
}

case $cmd in
  start) start_server ;;
  pause)
    pids=$(our_pids)
    # shellcheck disable=SC2086
    [ -z "$pids" ] || kill -KILL $pids 2>/dev/null || true
    for _ in $(seq 1 50); do
      running || break
      sleep 0.1
    done
    echo "Firebird server in $dir killed"
    ;;
  resume) resume_server ;;
  stop)
    stop_server
    echo "Firebird server in $dir stopped"
    ;;
  *)
    echo "usage: $0 start|stop|pause|resume DIR" >&2
    exit 2
    ;;
esac
