// extdisco.h: TServicesQuery, the lobby's question for its server's STUN and TURN servers
// (XEP-0215, External Service Discovery) and the answer read into those the ICE link can use. For
// xmpplobby.cpp alone: it speaks gloox.
#pragma once

#include "platform/xmpplobby.h"

#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <string>
#include <vector>

// Empty as a question. As an answer, nothing of it is trusted: Services holds the first
// MaxExternalServices entries that are STUN or TURN over UDP with a fit host, port and credentials.
class TServicesQuery : public gloox::StanzaExtension {
public:
    static constexpr int Type = gloox::ExtUser + 1;

    TServicesQuery() : gloox::StanzaExtension(Type) {}
    explicit TServicesQuery(const gloox::Tag* answer);

    std::vector<TExternalService> Services;

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override {
        return new TServicesQuery(tag);
    }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override { return new TServicesQuery(*this); }
};
