# internet.sh: a small internet of network namespaces for the end-to-end tests, sourced by a
# script run as root. A "public" namespace holds a bridge with the server's address; each home is
# a namespace of its own behind a router namespace, whose outside end is on that bridge:
#
#     home N (192.168.X.2) -- router N (192.168.X.1 | 203.0.113.1N) -- public bridge (203.0.113.1)
#
# An ordinary router masquerades (Linux keeps the home's source port where it can: the same outside
# port for every destination, so two such homes can punch holes to each other); a strict one
# masquerades with a random port for every new destination, so no peer can guess its ports and only
# a relay reaches it. Both let in nothing but replies, to the homes or to themselves: a stranger's
# packet dropped on the way in leaves no trace in the router's connection table, where it would
# take the outside port a home's next packet to that stranger should keep. Every namespace's name
# ends in the script's process id; internet_remove ends what runs in them and removes them and
# their /etc/netns folders.
#   internet_check            exits 77 (skipped) where namespaces cannot be made, saying why, and
#                             removes those of runs killed outright (a test's timeout)
#   internet_public           makes the public namespace: $NET_PUBLIC, the server at $NET_SERVER
#   internet_home N KIND LAN  a home N behind a router of KIND (ordinary or strict), its private
#                             net LAN.0/24 (say 192.168.1); its namespace is $NET_PREFIX-hN
#   internet_hosts N NAMES    the names resolve to the server inside home N (its /etc/hosts)
#   internet_remove           everything of the above goes; safe to call more than once
NET_PREFIX="pellmore-$$"
NET_PUBLIC="$NET_PREFIX-pub"
NET_SERVER=203.0.113.1
NET_MADE=""

internet_check() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "skipped: network namespaces need root (this runs as $(id -un))"
        exit 77
    fi
    for tool in ip nft; do
        command -v "$tool" >/dev/null ||
            { echo "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
    done
    if ! ip netns add "$NET_PREFIX-probe" 2>"$WORK/netns-probe"; then
        echo "skipped: no network namespace can be made here: $(cat "$WORK/netns-probe")"
        exit 77
    fi
    ip netns del "$NET_PREFIX-probe"
    for ns in $(ip netns list | sed -n 's/^\(pellmore-[0-9]*-[a-z0-9]*\).*/\1/p'); do
        owner=${ns#pellmore-}
        kill -0 "${owner%%-*}" 2>/dev/null || NET_MADE="$NET_MADE $ns"
    done
    internet_remove
}

# A namespace with its loopback up, remembered for internet_remove.
internet_namespace() {
    ip netns add "$1"
    NET_MADE="$NET_MADE $1"
    ip -n "$1" link set lo up
}

internet_public() {
    internet_namespace "$NET_PUBLIC"
    ip -n "$NET_PUBLIC" link add br0 type bridge
    ip -n "$NET_PUBLIC" addr add "$NET_SERVER/24" dev br0
    ip -n "$NET_PUBLIC" link set br0 up
}

internet_home() {
    router="$NET_PREFIX-r$1"
    home="$NET_PREFIX-h$1"
    case $2 in
    ordinary) mapping="" ;;
    strict) mapping="random" ;;
    *) fail "no router kind $2" ;;
    esac
    internet_namespace "$router"
    internet_namespace "$home"
    ip link add wan netns "$router" type veth peer name "r$1" netns "$NET_PUBLIC"
    ip -n "$NET_PUBLIC" link set "r$1" master br0 up
    ip -n "$router" addr add "203.0.113.1$1/24" dev wan
    ip -n "$router" link set wan up
    ip link add lan netns "$router" type veth peer name eth0 netns "$home"
    ip -n "$router" addr add "$3.1/24" dev lan
    ip -n "$router" link set lan up
    ip -n "$home" addr add "$3.2/24" dev eth0
    ip -n "$home" link set eth0 up
    ip -n "$home" route add default via "$3.1"
    ip netns exec "$router" sysctl -qw net.ipv4.ip_forward=1
    ip netns exec "$router" nft -f - <<EOF
table ip nat {
    chain postrouting {
        type nat hook postrouting priority srcnat; policy accept;
        oifname "wan" masquerade $mapping
    }
}
table inet filter {
    chain input {
        type filter hook input priority filter; policy drop;
        iifname "wan" ct state established,related accept
        iifname != "wan" accept
    }
    chain forward {
        type filter hook forward priority filter; policy drop;
        iifname "lan" oifname "wan" accept
        iifname "wan" ct state established,related accept
    }
}
EOF
}

# ip netns exec lays /etc/netns/NAME/hosts over /etc/hosts for whatever runs in the namespace.
internet_hosts() {
    home="$NET_PREFIX-h$1"
    shift
    mkdir -p "/etc/netns/$home"
    printf '127.0.0.1 localhost\n%s %s\n' "$NET_SERVER" "$*" >"/etc/netns/$home/hosts"
}

# Whatever still runs in a namespace was started by this script: it goes first, or the namespace
# would outlive its name.
internet_remove() {
    for ns in $NET_MADE; do
        ip netns pids "$ns" 2>/dev/null | xargs -r kill 2>/dev/null || true
    done
    for _ in $(seq 50); do
        left=""
        for ns in $NET_MADE; do
            left="$left$(ip netns pids "$ns" 2>/dev/null)"
        done
        [ -z "$left" ] && break
        sleep 0.1
    done
    for ns in $NET_MADE; do
        ip netns pids "$ns" 2>/dev/null | xargs -r kill -9 2>/dev/null || true
        ip netns del "$ns" 2>/dev/null || true
        rm -rf "/etc/netns/$ns"
    done
    NET_MADE=""
}
