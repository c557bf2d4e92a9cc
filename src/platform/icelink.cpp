// icelink.cpp: the ICE link on libnice in reliable mode: pseudo-TCP over the UDP path ICE chose.
//
// No thread of ours: libnice runs on GLib's default main context, and Qt on Linux runs the main
// thread's event loop on that very context (QEventDispatcherGlib: QCoreApplication's dispatcher,
// and the xcb, wayland and offscreen platforms', unless QT_NO_GLIB is set), so the loop the frame
// waits on also moves libnice's packets and fires its timers. Where Qt runs without GLib, a short
// timer lets the context dispatch what is ready instead.
//
// libnice calls back only from inside the event loop; the agent is only ever ended from the
// public operations or from an idle source of its own, never from inside its own callback.
#include "platform/icelink.h"

#include "platform/framing.h"

// GLib's headers first: Qt's keywords are macros that would rewrite their fields.
#include <agent.h>
#include <gio/gio.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace {

constexpr guint Component = 1;
// How often the context runs when Qt's loop does not run it.
constexpr int PumpMs = 5;
// After its last check the agent waits this many first STUN timeouts before it gives up (libnice's
// own ratio: 5 s after a first timeout of 500 ms).
constexpr guint IdleTimeouts = 10;
// How long a closed link's agent stays to finish sending.
constexpr guint LingerMs = 1000;
// What one read takes from the stream at most.
constexpr std::size_t ReadBytes = 65536;

static_assert(MaxIceCandidates == NICE_AGENT_MAX_REMOTE_CANDIDATES);

struct TTypePair {
    NiceCandidateType Nice;
    TIceCandidateType Ours;
};

constexpr std::array<TTypePair, 4> CandidateTypes{
    {{NICE_CANDIDATE_TYPE_HOST, TIceCandidateType::Host},
     {NICE_CANDIDATE_TYPE_SERVER_REFLEXIVE, TIceCandidateType::ServerReflexive},
     {NICE_CANDIDATE_TYPE_PEER_REFLEXIVE, TIceCandidateType::PeerReflexive},
     {NICE_CANDIDATE_TYPE_RELAYED, TIceCandidateType::Relayed}}};

TIceCandidateType OurType(NiceCandidateType type) {
    return std::find_if(CandidateTypes.begin(), CandidateTypes.end(),
                        [type](const TTypePair& p) { return p.Nice == type; })
        ->Ours;
}

NiceCandidateType NiceType(TIceCandidateType type) {
    return std::find_if(CandidateTypes.begin(), CandidateTypes.end(),
                        [type](const TTypePair& p) { return p.Ours == type; })
        ->Nice;
}

std::string AddressText(const NiceAddress& address) {
    std::array<gchar, NICE_ADDRESS_STRING_LEN> text{};
    nice_address_to_string(&address, text.data());
    return text.data();
}

TIceCandidate FromNice(const NiceCandidate& c) {
    return TIceCandidate{c.foundation,
                         c.component_id,
                         "udp",
                         c.priority,
                         AddressText(c.addr),
                         static_cast<std::uint16_t>(nice_address_get_port(&c.addr)),
                         OurType(c.type)};
}

NiceCandidate* ToNice(const TIceCandidate& c, guint stream) {
    NiceCandidate* n = nice_candidate_new(NiceType(c.Type));
    n->transport = NICE_CANDIDATE_TRANSPORT_UDP;
    n->stream_id = stream;
    n->component_id = c.Component;
    n->priority = c.Priority;
    g_strlcpy(n->foundation, c.Foundation.c_str(), NICE_CANDIDATE_MAX_FOUNDATION);
    nice_address_set_from_string(&n->addr, c.Address.c_str());
    nice_address_set_port(&n->addr, c.Port);
    return n;
}

std::string Endpoint(const std::string& host, std::uint16_t port) {
    return host + ":" + std::to_string(port);
}

bool QtRunsGlib() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher != nullptr && dispatcher->inherits("QEventDispatcherGlib");
}

// Once a process, where Qt's loop does not run GLib's: the timer lives as long as the
// application, so that agents the links let go of still finish.
void RunGlibFromQt() {
    static bool running = false;
    if (running || QtRunsGlib()) {
        return;
    }
    running = true;
    auto* pump = new QTimer(QCoreApplication::instance());
    QObject::connect(pump, &QTimer::timeout, [] { g_main_context_iteration(nullptr, FALSE); });
    pump->start(PumpMs);
}

// An agent the link let go of, with its stream.
struct TLingering {
    NiceAgent* Agent;
    GIOStream* Stream;
};

// Ends an agent the link let go of after a while, so that the stream's last bytes and its end
// still reach the peer (they are resent until acknowledged); then its TURN allocation is
// released, which takes a round trip, and the last reference goes when that is done.
void Release(NiceAgent* agent, GIOStream* stream) {
    g_timeout_add(
        LingerMs,
        [](gpointer data) {
            const std::unique_ptr<TLingering> lingering(static_cast<TLingering*>(data));
            g_io_stream_close(lingering->Stream, nullptr, nullptr);
            g_object_unref(lingering->Stream);
            nice_agent_close_async(
                lingering->Agent,
                [](GObject* source, GAsyncResult*, gpointer) { g_object_unref(source); }, nullptr);
            return G_SOURCE_REMOVE;
        },
        new TLingering{agent, stream});
}

// Empty when the settings can be used; otherwise why not.
std::string CheckSettings(const TIceSettings& settings) {
    if (!settings.StunHost.empty() && settings.StunPort == 0) {
        return "the STUN server's port is 0";
    }
    if (!settings.TurnHost.empty() && (settings.TurnPort == 0 || settings.TurnUser.empty())) {
        return "a TURN server needs a port and a user name";
    }
    if (settings.RelayOnly && settings.TurnHost.empty()) {
        return "only the relay may be used, and no TURN relay is configured";
    }
    if (!settings.LocalAddress.empty() &&
        !g_hostname_is_ip_address(settings.LocalAddress.c_str())) {
        return "the local address \"" + settings.LocalAddress + "\" is not a numeric one";
    }
    return {};
}

} // namespace

class TIceAgent {
public:
    TIceAgent(std::size_t maxMessage, const TIceSettings& settings)
        : Settings(settings), MaxMessage(maxMessage), Reader(maxMessage),
          Lookups(g_cancellable_new()) {
        RunGlibFromQt();
    }
    ~TIceAgent() {
        // A lookup still running calls back with "cancelled" after this object is gone.
        g_cancellable_cancel(Lookups);
        g_object_unref(Lookups);
        if (StopSource != 0) {
            g_source_remove(StopSource);
        }
        Stop();
    }
    TIceAgent(const TIceAgent&) = delete;
    TIceAgent& operator=(const TIceAgent&) = delete;

    TIceSettings Settings;
    std::size_t MaxMessage;
    TFrameReader Reader;
    GCancellable* Lookups;
    int PendingLookups = 0;
    std::string StunAddress;
    std::string TurnAddress;
    NiceAgent* Agent = nullptr;
    guint Stream = 0;
    std::optional<TIceDescription> Local;
    std::optional<TIceDescription> Remote;
    bool RemoteApplied = false;
    // ICE found the path; the reliable stream over it opens next.
    bool PathFound = false;
    bool Up = false;
    bool Over = false;
    std::optional<TIcePath> Path;
    std::vector<std::uint8_t> Outgoing;
    bool Flushing = false;
    std::vector<TNetEvent> Events;
    guint StopSource = 0;
    GIOStream* Io = nullptr;
    GSource* ReadSource = nullptr;
    std::vector<std::uint8_t> ReadBuffer = std::vector<std::uint8_t>(ReadBytes);

    void Report(TNetEventKind kind, std::string text = {},
                TLinkTrouble trouble = TLinkTrouble::None) {
        Events.push_back(TNetEvent{kind, {}, std::move(text), 0, trouble});
    }

    // Reported once: the link ends and says nothing more; the agent goes once libnice has
    // returned.
    void End(TNetEventKind kind, std::string why, TLinkTrouble trouble = TLinkTrouble::None) {
        if (Over) {
            return;
        }
        Over = true;
        Up = false;
        Report(kind, std::move(why), trouble);
        StopSource = g_idle_add(
            [](gpointer data) {
                auto* self = static_cast<TIceAgent*>(data);
                self->StopSource = 0;
                self->Stop();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    // The stream ended: a link that was up closed, one still connecting failed.
    void Lost(std::string why) {
        End(Path ? TNetEventKind::Closed : TNetEventKind::Failed, std::move(why));
    }

    void Stop() {
        if (Agent == nullptr) {
            return;
        }
        g_signal_handlers_disconnect_by_data(Agent, this);
        g_source_destroy(ReadSource);
        g_source_unref(ReadSource);
        // The stream's end is sent, so the peer hears of it at once instead of when its next
        // message goes unanswered.
        g_output_stream_close(g_io_stream_get_output_stream(Io), nullptr, nullptr);
        Release(std::exchange(Agent, nullptr), std::exchange(Io, nullptr));
    }

    // Names become addresses before libnice sees them: it takes numeric ones only.
    void Resolve(const std::string& host, std::string& address) {
        if (host.empty() || g_hostname_is_ip_address(host.c_str())) {
            address = host;
            return;
        }
        ++PendingLookups;
        struct TLookup {
            TIceAgent* Self;
            std::string* Address;
            std::string Host;
        };
        g_resolver_lookup_by_name_async(
            g_resolver_get_default(), host.c_str(), Lookups,
            [](GObject* resolver, GAsyncResult* result, gpointer data) {
                std::unique_ptr<TLookup> lookup(static_cast<TLookup*>(data));
                GError* error = nullptr;
                GList* found =
                    g_resolver_lookup_by_name_finish(G_RESOLVER(resolver), result, &error);
                g_object_unref(resolver);
                if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                    g_error_free(error);
                    return;
                }
                lookup->Self->Resolved(*lookup->Address, lookup->Host, found, error);
            },
            new TLookup{this, &address, host});
    }

    void Resolved(std::string& address, const std::string& host, GList* found, GError* error) {
        --PendingLookups;
        if (error != nullptr) {
            End(TNetEventKind::Failed, "cannot find " + host + ": " + error->message);
            g_error_free(error);
            return;
        }
        address = PreferredAddress(found);
        g_resolver_free_addresses(found);
        if (PendingLookups == 0) {
            Gather();
        }
    }

    // IPv4 first: most home routers and TURN servers still speak it best.
    static std::string PreferredAddress(GList* found) {
        GInetAddress* chosen = G_INET_ADDRESS(found->data);
        for (GList* item = found; item != nullptr; item = item->next) {
            if (g_inet_address_get_family(G_INET_ADDRESS(item->data)) == G_SOCKET_FAMILY_IPV4) {
                chosen = G_INET_ADDRESS(item->data);
                break;
            }
        }
        gchar* text = g_inet_address_to_string(chosen);
        std::string result = text;
        g_free(text);
        return result;
    }

    void Gather() {
        if (Over) {
            return;
        }
        MakeAgent();
        Stream = nice_agent_add_stream(Agent, 1);
        Listen();
        if (!TurnAddress.empty() &&
            !nice_agent_set_relay_info(Agent, Stream, Component, TurnAddress.c_str(),
                                       Settings.TurnPort, Settings.TurnUser.c_str(),
                                       Settings.TurnPassword.c_str(), NICE_RELAY_TYPE_TURN_UDP)) {
            End(TNetEventKind::Failed, "the TURN server's address " + TurnAddress + " is unusable");
            return;
        }
        if (!nice_agent_gather_candidates(Agent, Stream)) {
            End(TNetEventKind::Failed, "no local UDP port could be opened");
        }
    }

    void MakeAgent() {
        // Consent freshness (RFC 7675) tells a peer that vanished without a word within half a
        // minute, whether or not we were sending.
        Agent =
            nice_agent_new_full(g_main_context_default(), NICE_COMPATIBILITY_RFC5245,
                                static_cast<NiceAgentOption>(NICE_AGENT_OPTION_RELIABLE |
                                                             NICE_AGENT_OPTION_CONSENT_FRESHNESS));
        g_object_set(Agent, "controlling-mode", gboolean(Settings.Controlling), "ice-tcp", FALSE,
                     "upnp", gboolean(Settings.Upnp), "force-relay", gboolean(Settings.RelayOnly),
                     "stun-initial-timeout", guint(Settings.StunTimeoutMs), "idle-timeout",
                     guint(Settings.StunTimeoutMs * IdleTimeouts), nullptr);
        if (!StunAddress.empty()) {
            g_object_set(Agent, "stun-server", StunAddress.c_str(), "stun-server-port",
                         guint(Settings.StunPort), nullptr);
        }
        if (!Settings.LocalAddress.empty()) {
            NiceAddress local;
            nice_address_init(&local);
            nice_address_set_from_string(&local, Settings.LocalAddress.c_str());
            nice_agent_add_local_address(Agent, &local);
        }
    }

    void Listen() {
        g_signal_connect(Agent, "candidate-gathering-done",
                         G_CALLBACK(+[](NiceAgent*, guint, gpointer self) {
                             static_cast<TIceAgent*>(self)->Gathered();
                         }),
                         this);
        g_signal_connect(Agent, "component-state-changed",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, guint state, gpointer self) {
                             static_cast<TIceAgent*>(self)->StateChanged(state);
                         }),
                         this);
        g_signal_connect(Agent, "reliable-transport-writable",
                         G_CALLBACK(+[](NiceAgent*, guint, guint, gpointer self) {
                             static_cast<TIceAgent*>(self)->Writable();
                         }),
                         this);
        // Read as a stream, not through attach_recv, whose callback never tells the peer's end.
        Io = nice_agent_get_io_stream(Agent, Stream, Component);
        ReadSource = g_pollable_input_stream_create_source(Input(), nullptr);
        GPollableSourceFunc readable = [](GObject*, gpointer self) -> gboolean {
            static_cast<TIceAgent*>(self)->Read();
            return G_SOURCE_CONTINUE;
        };
        g_source_set_callback(ReadSource, G_SOURCE_FUNC(readable), this, nullptr);
        g_source_attach(ReadSource, g_main_context_default());
    }

    GPollableInputStream* Input() const {
        return G_POLLABLE_INPUT_STREAM(g_io_stream_get_input_stream(Io));
    }

    void Read() {
        while (!Over) {
            GError* error = nullptr;
            const gssize n = g_pollable_input_stream_read_nonblocking(
                Input(), ReadBuffer.data(), ReadBuffer.size(), nullptr, &error);
            if (n > 0) {
                Received({ReadBuffer.data(), static_cast<std::size_t>(n)});
            } else if (n == 0) {
                Lost("the peer closed the link");
            } else {
                ReadFailed(error);
                return;
            }
        }
    }

    // Nothing to read is only a pause; anything else ends the link.
    void ReadFailed(GError* error) {
        if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            Lost(error->message);
        }
        g_error_free(error);
    }

    void Gathered() {
        gchar* ufrag = nullptr;
        gchar* password = nullptr;
        nice_agent_get_local_credentials(Agent, Stream, &ufrag, &password);
        TIceDescription local{ufrag, password, {}};
        g_free(ufrag);
        g_free(password);
        GSList* candidates = nice_agent_get_local_candidates(Agent, Stream, Component);
        for (GSList* item = candidates; item != nullptr; item = item->next) {
            local.Candidates.push_back(FromNice(*static_cast<NiceCandidate*>(item->data)));
        }
        g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
        local.Candidates = SendableIceCandidates(std::move(local.Candidates));
        if (Settings.RelayOnly && !HasRelay(local)) {
            End(TNetEventKind::Failed, "only the relay may be used, and " + RelayTrouble(),
                PathTrouble());
            return;
        }
        if (local.Candidates.empty()) {
            End(TNetEventKind::Failed, "no local address to offer the peer");
            return;
        }
        Local = std::move(local);
        ApplyRemote();
    }

    static bool HasRelay(const TIceDescription& description) {
        return std::any_of(
            description.Candidates.begin(), description.Candidates.end(),
            [](const TIceCandidate& c) { return c.Type == TIceCandidateType::Relayed; });
    }

    // Why no relay helps, as far as this end can tell: libnice does not say whether the TURN
    // server refused our credentials or never answered.
    std::string RelayTrouble() const {
        if (Settings.TurnHost.empty()) {
            return "no TURN relay is configured";
        }
        return "the TURN server at " + Endpoint(Settings.TurnHost, Settings.TurnPort) +
               " gave no relay: it refused the credentials or did not answer";
    }

    // libnice takes the peer's candidates only once our own are gathered.
    void ApplyRemote() {
        if (!Local || !Remote || RemoteApplied || Over) {
            return;
        }
        RemoteApplied = true;
        nice_agent_set_remote_credentials(Agent, Stream, Remote->Ufrag.c_str(),
                                          Remote->Password.c_str());
        GSList* candidates = nullptr;
        for (const TIceCandidate& c : Remote->Candidates) {
            candidates = g_slist_append(candidates, ToNice(c, Stream));
        }
        const int taken = nice_agent_set_remote_candidates(Agent, Stream, Component, candidates);
        g_slist_free_full(candidates, reinterpret_cast<GDestroyNotify>(nice_candidate_free));
        if (taken <= 0) {
            End(TNetEventKind::Failed, "none of the peer's candidates could be used");
        }
    }

    void StateChanged(guint state) {
        if (state == NICE_COMPONENT_STATE_READY) {
            PathFound = true;
        } else if (state == NICE_COMPONENT_STATE_FAILED) {
            if (Up) {
                End(TNetEventKind::Closed, "the peer closed the link or can no longer be reached");
            } else if (PathFound) {
                End(TNetEventKind::Failed, "the peer answered but never opened the link");
            } else {
                End(TNetEventKind::Failed, NoPath(), PathTrouble());
            }
        }
    }

    // The first time the stream takes bytes, its handshake is done: the peer is really there, not
    // only its address.
    void Writable() {
        if (PathFound && !Up && !Over) {
            Connected();
        }
        Flush();
    }

    TLinkTrouble PathTrouble() const {
        if (Local && HasRelay(*Local)) {
            return TLinkTrouble::NoPath;
        }
        return Settings.TurnHost.empty() ? TLinkTrouble::NoRelay : TLinkTrouble::RelayRefused;
    }

    std::string NoPath() const {
        std::string why = "no path to the peer was found";
        if (!Local || !HasRelay(*Local)) {
            why += "; " + RelayTrouble();
        }
        return why;
    }

    void Connected() {
        NiceCandidate* local = nullptr;
        NiceCandidate* remote = nullptr;
        if (!nice_agent_get_selected_pair(Agent, Stream, Component, &local, &remote)) {
            return;
        }
        Up = true;
        Path = TIcePath{OurType(local->type), OurType(remote->type)};
        const TIceCandidate l = FromNice(*local);
        const TIceCandidate r = FromNice(*remote);
        Report(TNetEventKind::Connected,
               std::string(Path->Relayed() ? "through the TURN relay" : "direct") + ": local " +
                   std::string(IceCandidateTypeName(l.Type)) + " " + Endpoint(l.Address, l.Port) +
                   ", remote " + std::string(IceCandidateTypeName(r.Type)) + " " +
                   Endpoint(r.Address, r.Port));
    }

    void Received(std::span<const std::uint8_t> bytes) {
        if (Over) {
            return;
        }
        const bool fit = Reader.FeedAll(bytes, [this](std::vector<std::uint8_t> message) {
            Events.push_back(TNetEvent{TNetEventKind::Message, std::move(message), {}});
        });
        if (!fit) {
            End(TNetEventKind::Closed,
                "the peer sent a message longer than " + std::to_string(MaxMessage) + " bytes");
        }
    }

    // Writes what the pseudo-TCP window takes; the rest waits for reliable-transport-writable.
    // libnice may call back into Writable from inside its own send: the outer call goes on.
    void Flush() {
        if (Flushing) {
            return;
        }
        Flushing = true;
        std::size_t sent = 0;
        while (Up && sent < Outgoing.size()) {
            const gint n = nice_agent_send(Agent, Stream, Component,
                                           static_cast<guint>(Outgoing.size() - sent),
                                           reinterpret_cast<const gchar*>(Outgoing.data() + sent));
            if (n <= 0) {
                break;
            }
            sent += static_cast<std::size_t>(n);
        }
        Outgoing.erase(Outgoing.begin(), Outgoing.begin() + static_cast<std::ptrdiff_t>(sent));
        Flushing = false;
    }
};

TIceLink::TIceLink(std::size_t maxMessage) : MaxMessage(maxMessage) {}

TIceLink::~TIceLink() = default;

bool TIceLink::Start(const TIceSettings& settings, std::string& error) {
    Agent.reset();
    error = CheckSettings(settings);
    if (!error.empty()) {
        return false;
    }
    Agent = std::make_unique<TIceAgent>(MaxMessage, settings);
    Agent->Resolve(settings.StunHost, Agent->StunAddress);
    Agent->Resolve(settings.TurnHost, Agent->TurnAddress);
    if (Agent->PendingLookups == 0) {
        Agent->Gather();
    }
    return true;
}

std::optional<TIceDescription> TIceLink::LocalDescription() const {
    return Agent ? Agent->Local : std::nullopt;
}

bool TIceLink::SetRemote(const TIceDescription& remote, std::string& error) {
    if (!Agent) {
        error = "the link is not started";
        return false;
    }
    if (Agent->Remote) {
        error = "the peer's description was already given";
        return false;
    }
    error = CheckIceDescription(remote);
    if (!error.empty()) {
        return false;
    }
    Agent->Remote = remote;
    Agent->ApplyRemote();
    return true;
}

std::optional<TIcePath> TIceLink::Path() const {
    return Agent ? Agent->Path : std::nullopt;
}

void TIceLink::Send(std::span<const std::uint8_t> message) {
    if (!Agent || !Agent->Up) {
        return;
    }
    const std::vector<std::uint8_t> framed = FrameMessage(message);
    Agent->Outgoing.insert(Agent->Outgoing.end(), framed.begin(), framed.end());
    Agent->Flush();
}

std::vector<TNetEvent> TIceLink::Poll() {
    return Agent ? std::exchange(Agent->Events, {}) : std::vector<TNetEvent>{};
}

std::size_t TIceLink::Waiting() const {
    return Agent ? Agent->Outgoing.size() : 0;
}

void TIceLink::Close() {
    Agent.reset();
}
