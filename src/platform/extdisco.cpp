// extdisco.cpp: what a server publishes is checked before the ICE link sees it: its host, port
// and credentials end up in libnice and in packets to the relay.
#include "platform/extdisco.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

namespace {

constexpr const char* Namespace = "urn:xmpp:extdisco:2";

// A host name or an address the ICE link may look up or use; anything else from the server is
// a mistake or a trap.
bool FitHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-' || c == ':';
    });
}

bool FitCredential(const std::string& text) {
    return text.size() <= 256 && std::none_of(text.begin(), text.end(), [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
           });
}

// The port attribute as a whole number 1..65535; without one, the standard port stays.
bool ReadPort(const gloox::Tag& offered, std::uint16_t& port) {
    if (!offered.hasAttribute("port")) {
        return true;
    }
    const std::string& text = offered.findAttribute("port");
    unsigned value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
        return false;
    }
    port = static_cast<std::uint16_t>(value);
    return true;
}

// One <service/> of the answer, when the ICE link can use it: STUN or TURN over UDP (a missing
// transport is UDP, their own default), TURN with a user name.
std::optional<TExternalService> Usable(const gloox::Tag& offered) {
    const std::string& type = offered.findAttribute("type");
    if ((type != "stun" && type != "turn") ||
        (offered.hasAttribute("transport") && offered.findAttribute("transport") != "udp")) {
        return std::nullopt;
    }
    TExternalService service;
    service.Type = type == "stun" ? TExternalServiceType::Stun : TExternalServiceType::Turn;
    service.Host = offered.findAttribute("host");
    if (!FitHost(service.Host) || !ReadPort(offered, service.Port)) {
        return std::nullopt;
    }
    if (service.Type == TExternalServiceType::Turn) {
        service.Username = offered.findAttribute("username");
        service.Password = offered.findAttribute("password");
        if (service.Username.empty() || !FitCredential(service.Username) ||
            !FitCredential(service.Password)) {
            return std::nullopt;
        }
    }
    return service;
}

} // namespace

TServicesQuery::TServicesQuery(const gloox::Tag* answer) : TServicesQuery() {
    for (const gloox::Tag* offered : answer->findChildren("service")) {
        if (Services.size() == MaxExternalServices) {
            break;
        }
        if (std::optional<TExternalService> service = Usable(*offered)) {
            Services.push_back(std::move(*service));
        }
    }
}

const std::string& TServicesQuery::filterString() const {
    static const std::string filter = std::string("/iq/services[@xmlns='") + Namespace + "']";
    return filter;
}

gloox::Tag* TServicesQuery::tag() const {
    auto* tag = new gloox::Tag("services");
    tag->setXmlns(Namespace);
    return tag;
}
