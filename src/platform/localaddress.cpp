// localaddress.cpp: the machine's own address from Qt's list of its interfaces.
#include "platform/localaddress.h"

#include <QHostAddress>
#include <QNetworkInterface>

// Walks the interfaces in the order Qt lists them and returns the first IPv4 address that fits.
// Link-local addresses are passed over, since they hold only within one network segment, and when
// nothing is left the loopback address is the answer.
std::string LocalAddress() {
    for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
        const auto flags = face.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : face.addressEntries()) {
            const QHostAddress& address = entry.ip();
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLinkLocal()) {
                return address.toString().toStdString();
            }
        }
    }
    return "127.0.0.1";
}
