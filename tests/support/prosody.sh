#!/bin/sh
# prosody.sh DIR PORT [DOMAIN ROOMS]: a private Prosody for the tests and benchmarks, everything of
# it in DIR, taking clients on 127.0.0.1:PORT only. It makes a self-signed certificate (DIR/ca.pem,
# which the clients trust) for the three domains, writes DIR/prosody.cfg.lua and becomes Prosody
# in the foreground, so the caller's child is the server itself: the caller waits for the line
#     Activated service 'c2s' on [127.0.0.1]:PORT
# in DIR/prosody.log and ends it with SIGTERM (a shell script: `sh prosody.sh DIR PORT &`, then
# `trap 'kill $!' EXIT`). Its admin shell answers `prosodyctl --config DIR/prosody.cfg.lua shell`.
#   DOMAIN (pellmore.test)        accounts, open to registration
#   guest.DOMAIN                  anonymous guests; takes no registration
#   ROOMS (lobby.pellmore.test)   the rooms, unlocked from their first join
# The game itself names a server's rooms rooms.SERVER (docs/online.md): a game signs in to
# `prosody.sh DIR PORT localhost rooms.localhost` as localhost:PORT.
set -e
if [ $# -ne 2 ] && [ $# -ne 4 ]; then
    echo "usage: prosody.sh DIR PORT [DOMAIN ROOMS]" >&2
    exit 2
fi
dir=$1
port=$2
domain=${3:-pellmore.test}
rooms=${4:-lobby.$domain}
command -v prosody >/dev/null || { echo "prosody.sh: prosody is missing (scripts/deps.sh)" >&2; exit 1; }
mkdir -p "$dir/data"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
    -subj "/CN=$domain" -addext "subjectAltName=DNS:$domain,DNS:guest.$domain,DNS:$rooms" \
    -keyout "$dir/key.pem" -out "$dir/ca.pem" 2>/dev/null
# Prosody refuses to run as root unless told; the tests run as whoever runs them.
root=false
[ "$(id -u)" -eq 0 ] && root=true
cat >"$dir/prosody.cfg.lua" <<EOF
run_as_root = $root
data_path = "$dir/data"
certificates = "$dir"
ssl = { certificate = "$dir/ca.pem"; key = "$dir/key.pem" }
log = { info = "$dir/prosody.log" }
plugin_paths = {}
modules_enabled = { "saslauth", "tls", "disco", "ping", "register", "posix", "admin_shell" }
modules_disabled = { "s2s" }
c2s_ports = { $port }
c2s_interfaces = { "127.0.0.1" }
s2s_ports = {}
c2s_require_encryption = true
authentication = "internal_hashed"

VirtualHost "$domain"
    allow_registration = true

VirtualHost "guest.$domain"
    authentication = "anonymous"
    allow_registration = false

Component "$rooms" "muc"
    muc_room_locking = false
EOF
exec prosody --config "$dir/prosody.cfg.lua" -F
