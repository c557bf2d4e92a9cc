-- pellmore-lobby.cfg.lua: Prosody (0.12, Debian's) serving one Pellmore lobby from one machine.
-- docs/online.md, "Running a lobby", has the steps. Replace lobby.example.org by the server's own
-- name everywhere below; the game then signs in to lobby.example.org (port 5222) and joins
-- lobby@rooms.lobby.example.org.
--
-- Three domains, all on this one server, all covered by its certificate:
--   lobby.example.org        the players' accounts, which the game registers itself (XEP-0077)
--   guest.lobby.example.org  anonymous guests, when registration is closed (optional: delete its
--                            block to allow only accounts)
--   rooms.lobby.example.org  the lobby room

admins = { }

modules_enabled = {
    "roster"; "saslauth"; "tls"; "disco"; "ping"; "time"; "version"; "uptime";
    "register";   -- in-band registration: the game makes a new player's account
    "limits";     -- a bandwidth budget per connection
    "mimicking";  -- refuses new account names that look like existing ones
    "turn_external"; -- tells the players the matches' STUN and TURN relay (below)
    "posix";
}
modules_disabled = { "s2s" }   -- the lobby talks to no other server

-- Encryption always (STARTTLS on 5222; the direct-TLS port stays closed, as by default).
c2s_require_encryption = true
-- Let's Encrypt certificates imported with `prosodyctl --root cert import /etc/letsencrypt/live`.
certificates = "certs"

authentication = "internal_hashed"
storage = "internal"
pidfile = "/run/prosody/prosody.pid"
log = {
    info = "/var/log/prosody/prosody.log";
    error = "/var/log/prosody/prosody.err";
}

-- The game's largest message (a match's ICE candidates) is 8 KB of text; nothing a player sends
-- needs more. Before signing in, much less.
c2s_stanza_size_limit = 16 * 1024
c2s_unauthed_stanza_size_limit = 10000

-- A lobby is chat and a few announcements: a few kilobytes a second are plenty, and a flood
-- is slowed down for everyone's sake.
limits = {
    c2s = { rate = "4kb/s"; burst = "4s" };
}

-- New accounts: one address may make at most 5 an hour.
allow_registration = true
registration_throttle_max = 5
registration_throttle_period = 3600

-- The matches' STUN and TURN relay (coturn, dist/coturn/pellmore-turnserver.conf), which every
-- signed-in player, guests too, is told of (XEP-0215) with TURN credentials good for a day, made
-- from the secret this server shares with the relay.
-- CHANGE: the relay's name, when it runs on another machine.
turn_external_host = "lobby.example.org"
turn_external_port = 3478
-- CHANGE: the same long random string as static-auth-secret in /etc/turnserver.conf.
turn_external_secret = "CHANGE-ME"
turn_external_ttl = 86400

VirtualHost "lobby.example.org"

VirtualHost "guest.lobby.example.org"
    authentication = "anonymous"
    allow_registration = false

Component "rooms.lobby.example.org" "muc"
    name = "Pellmore lobby"
    -- A room is usable from the first join, without waiting for its creator to configure it.
    muc_room_locking = false
    -- Only the administrators make rooms: the lobby room once (docs/online.md), which stays.
    restrict_room_creation = "admin"
    muc_room_default_persistent = true
    muc_room_default_public = true
    -- The game asks for no history; other clients get a little.
    muc_room_default_history_length = 10
    muc_max_rooms = 10
