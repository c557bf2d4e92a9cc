#!/bin/sh
# prosody.sh DIR PORT [TURN_HOST TURN_PORT TURN_SECRET]: a private Prosody for the tests, everything of it in DIR, taking clients on
# 127.0.0.1:PORT only. It makes a self-signed certificate (DIR/ca.pem, which the clients trust) for
# the three domains, writes DIR/prosody.cfg.lua and becomes Prosody in the foreground, so the
# caller's child is the server itself: the caller waits for the line
#     Activated service 'c2s' on [127.0.0.1]:PORT
# in DIR/prosody.log and ends it with SIGTERM (a shell script: `sh prosody.sh DIR PORT &`, then
# `trap 'kill $!' EXIT`). Its admin shell answers `prosodyctl --config DIR/prosody.cfg.lua shell`.
#   DOMAIN               accounts, open to registration
#   guest.DOMAIN         anonymous guests; takes no registration
#   ROOMS                the rooms, unlocked from their first join
# DOMAIN is PROSODY_DOMAIN from the environment, else pellmore.test; ROOMS is PROSODY_ROOMS, else
# lobby.DOMAIN. A game names a server's rooms rooms.SERVER (docs/online.md), so it signs in to
# PROSODY_DOMAIN=localhost PROSODY_ROOMS=rooms.localhost as localhost:PORT.
# With a TURN server, both account domains publish it (XEP-0215, Prosody's mod_turn_external) as
# STUN and TURN on TURN_HOST:TURN_PORT, with credentials made from TURN_SECRET. With
# PROSODY_SERVICES in the environment (Lua table entries), they also publish those as an
# administrator lists them by hand in external_services.
set -e
if [ $# -ne 2 ] && [ $# -ne 5 ]; then
    echo "usage: prosody.sh DIR PORT [TURN_HOST TURN_PORT TURN_SECRET]" >&2
    exit 2
fi
dir=$1
port=$2
services_modules=""
services_options=""
if [ $# -eq 5 ]; then
    services_modules=', "turn_external"'
    services_options="turn_external_host = \"$3\"; turn_external_port = $4; turn_external_secret = \"$5\""
fi
if [ -n "$PROSODY_SERVICES" ]; then
    services_modules="$services_modules, \"external_services\""
    services_options="$services_options
external_services = { $PROSODY_SERVICES }"
fi
domain=${PROSODY_DOMAIN:-pellmore.test}
rooms=${PROSODY_ROOMS:-lobby.$domain}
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
modules_enabled = { "saslauth", "tls", "disco", "ping", "register", "posix", "admin_shell"$services_modules }
modules_disabled = { "s2s" }
c2s_ports = { $port }
c2s_interfaces = { "127.0.0.1" }
s2s_ports = {}
c2s_require_encryption = true
authentication = "internal_hashed"
$services_options

VirtualHost "$domain"
    allow_registration = true

VirtualHost "guest.$domain"
    authentication = "anonymous"
    allow_registration = false

Component "$rooms" "muc"
    muc_room_locking = false
EOF
exec prosody --config "$dir/prosody.cfg.lua" -F
