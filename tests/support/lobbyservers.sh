# lobbyservers.sh: the online lobby's two servers in the public namespace of internet.sh, sourced
# after it by a script run as root, for the domain $LOBBY_DOMAIN (the game's `--lobby` name):
# Debian's Prosody on $NET_SERVER:5222 (accounts open to registration on the domain, anonymous
# guests on guest.DOMAIN, the room unlocked from its first join on rooms.DOMAIN, the TURN server
# published by mod_turn_external) and Debian's coturn on $NET_SERVER:3478, which takes the
# credentials Prosody hands out from the secret both share (TURN REST API). Everything of them is
# in DIR; a self-signed certificate for the three names is DIR/ca.pem, which the games trust.
#   lobby_servers_start DIR SHIPPED
#                             starts both and waits until they listen; coturn refuses the peers
#                             the shipped configuration SHIPPED refuses (dist/coturn), but for
#                             the public side's own documentation addresses
#   prosody_stop              ends Prosody (the lobby's fault), coturn keeps relaying
#   relayed_bytes             the bytes so far between coturn's relays and the peers, both ways,
#                             as the kernel counts them (IP packets)
#   turn_peer_bytes           the same as coturn counts it, for the allocations that have ended
#   lobby_servers_stop        ends both; safe to call more than once
LOBBY_DOMAIN=lobby.test
PROSODY_PID=""
TURN_PID=""
TURN_PORT=3478
RELAY_PORTS=49160-49959

lobby_servers_start() {
    LOBBY_DIR=$1
    TURN_SHIPPED=$2
    for server in prosody turnserver; do
        command -v "$server" >/dev/null ||
            { echo "$server is missing (scripts/deps.sh installs it)"; exit 1; }
    done
    mkdir -p "$LOBBY_DIR/data"
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
        -subj "/CN=$LOBBY_DOMAIN" \
        -addext "subjectAltName=DNS:$LOBBY_DOMAIN,DNS:guest.$LOBBY_DOMAIN,DNS:rooms.$LOBBY_DOMAIN" \
        -keyout "$LOBBY_DIR/key.pem" -out "$LOBBY_DIR/ca.pem" 2>/dev/null
    secret=$(openssl rand -hex 32)
    lobby_prosody_config "$secret" >"$LOBBY_DIR/prosody.cfg.lua"
    lobby_turn_config "$secret" >"$LOBBY_DIR/turnserver.conf"
    lobby_relay_counters
    ip netns exec "$NET_PUBLIC" turnserver -c "$LOBBY_DIR/turnserver.conf" \
        >"$LOBBY_DIR/turnserver.out" 2>&1 &
    TURN_PID=$!
    ip netns exec "$NET_PUBLIC" prosody --config "$LOBBY_DIR/prosody.cfg.lua" -F \
        >"$LOBBY_DIR/prosody.out" 2>&1 &
    PROSODY_PID=$!
    lobby_wait "Activated service 'c2s' on \[$NET_SERVER\]:5222" "$LOBBY_DIR/prosody.log" Prosody
    lobby_wait "UDP listener opened on: $NET_SERVER:$TURN_PORT" "$LOBBY_DIR/turnserver.log" coturn
}

lobby_wait() {
    for _ in $(seq 100); do
        grep -q "$1" "$2" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "$3 did not start: $(cat "$2" "$LOBBY_DIR"/*.out 2>/dev/null)"
}

# Prosody refuses to run as root unless told; here it is alone in its namespace.
lobby_prosody_config() {
    cat <<EOF
run_as_root = true
data_path = "$LOBBY_DIR/data"
certificates = "$LOBBY_DIR"
ssl = { certificate = "$LOBBY_DIR/ca.pem"; key = "$LOBBY_DIR/key.pem" }
log = { info = "$LOBBY_DIR/prosody.log" }
plugin_paths = {}
modules_enabled = { "saslauth", "tls", "disco", "ping", "register", "posix", "turn_external" }
modules_disabled = { "s2s" }
c2s_ports = { 5222 }
c2s_interfaces = { "$NET_SERVER" }
s2s_ports = {}
c2s_require_encryption = true
authentication = "internal_hashed"
turn_external_secret = "$1"
turn_external_host = "$NET_SERVER"
turn_external_port = $TURN_PORT

VirtualHost "$LOBBY_DOMAIN"
    allow_registration = true

VirtualHost "guest.$LOBBY_DOMAIN"
    authentication = "anonymous"
    allow_registration = false

Component "rooms.$LOBBY_DOMAIN" "muc"
    muc_room_locking = false
EOF
}

# The peers here have documentation addresses, which a relay on the Internet refuses: this one
# takes them, and refuses every other range the shipped relay refuses (a player's private address
# among them).
lobby_turn_config() {
    grep '^denied-peer-ip=' "$TURN_SHIPPED" | grep -v "=${NET_SERVER%.*}.0-"
    cat <<EOF
listening-ip=$NET_SERVER
relay-ip=$NET_SERVER
listening-port=$TURN_PORT
min-port=${RELAY_PORTS%-*}
max-port=${RELAY_PORTS#*-}
use-auth-secret
static-auth-secret=$1
realm=$LOBBY_DOMAIN
no-tls
no-dtls
no-cli
no-software-attribute
verbose
simple-log
log-file=$LOBBY_DIR/turnserver.log
userdb=$LOBBY_DIR/turndb
pidfile=$LOBBY_DIR/turnserver.pid
EOF
}

# The relays' side of coturn, counted by the kernel: what the peers sent to the relayed addresses
# and what the relays sent on to them.
lobby_relay_counters() {
    ip netns exec "$NET_PUBLIC" nft -f - <<EOF
table inet relay {
    counter to_relays {}
    counter from_relays {}
    chain input {
        type filter hook input priority filter; policy accept;
        udp dport $RELAY_PORTS counter name "to_relays"
    }
    chain output {
        type filter hook output priority filter; policy accept;
        udp sport $RELAY_PORTS counter name "from_relays"
    }
}
EOF
}

relayed_bytes() {
    ip netns exec "$NET_PUBLIC" nft list counters table inet relay |
        awk '/bytes/ { for (i = 1; i < NF; i++) if ($i == "bytes") sum += $(i + 1) } END { print sum + 0 }'
}

# coturn's own count (verbose) of the bytes its relays took from and gave to the peers, written
# for each allocation as it ends: "peer usage: ..., rb=N, sp=N, sb=N".
turn_peer_bytes() {
    sed -n 's/.*peer usage: .*rb=\([0-9]*\), .*sb=\([0-9]*\).*/\1 \2/p' "$LOBBY_DIR/turnserver.log" |
        awk '{ sum += $1 + $2 } END { print sum + 0 }'
}

prosody_stop() {
    if [ -n "$PROSODY_PID" ]; then
        kill "$PROSODY_PID" 2>/dev/null || true
        wait "$PROSODY_PID" 2>/dev/null || true
        PROSODY_PID=""
    fi
}

lobby_servers_stop() {
    prosody_stop
    if [ -n "$TURN_PID" ]; then
        kill "$TURN_PID" 2>/dev/null || true
        wait "$TURN_PID" 2>/dev/null || true
        TURN_PID=""
    fi
}
