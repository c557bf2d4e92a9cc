// rawclient.h: TRawClient, a bare TCP connection that writes whatever bytes it is given and reads
// nothing, for the tests that play a stranger knocking at the host's port or a stalled watcher.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class QTcpSocket;

// Owned by the window thread, whose Qt event loop moves its bytes; nothing here waits.
class TRawClient {
public:
    TRawClient();
    ~TRawClient();
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    // Connects, writes bytes once connected, and then closes when close holds.
    void Connect(const std::string& host, std::uint16_t port, std::span<const std::uint8_t> bytes,
                 bool close);
    // The connection is over: closed by either end, or never made.
    bool Over() const;

private:
    std::unique_ptr<QTcpSocket> Socket;
    std::vector<std::uint8_t> Bytes;
    bool CloseAfter = false;
    bool Ended = false;
};
