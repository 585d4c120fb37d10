// Mounting a block device through udisks2.
#include "platform/linux/UDisks2Mounter.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <atomic>
#include <cctype>
#include <cstdio>

namespace {

const char *const service = "org.freedesktop.UDisks2";
const char *const filesystemInterface = "org.freedesktop.UDisks2.Filesystem";
const char *const alreadyMounted = "org.freedesktop.UDisks2.Error.AlreadyMounted";
// A mount of a small FAT drive takes well under a second; a hung service must not hold up the
// firmware update's search for long.
constexpr int callTimeoutMs = 5000;

std::string uniqueConnectionName()
{
    static std::atomic<int> next {0};
    return "udisks2-mounter-" + std::to_string(next++);
}

} // namespace

UDisks2Mounter::UDisks2Mounter()
    : UDisks2Mounter(std::string())
{
}

UDisks2Mounter::UDisks2Mounter(std::string busAddress)
    : m_busAddress(std::move(busAddress))
    , m_connectionName(uniqueConnectionName())
{
}

UDisks2Mounter::~UDisks2Mounter()
{
    if (!m_busAddress.empty())
        QDBusConnection::disconnectFromBus(QString::fromStdString(m_connectionName));
}

std::string UDisks2Mounter::objectPath(const std::string &device)
{
    std::string path = "/org/freedesktop/UDisks2/block_devices/";
    for (const char c : device) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            path += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02x", static_cast<unsigned char>(c));
            path += escaped;
        }
    }
    return path;
}

bool UDisks2Mounter::mount(const std::string &device)
{
    // Connections are made on first use, once the application object exists.
    QDBusConnection bus = m_busAddress.empty()
        ? QDBusConnection::systemBus()
        : QDBusConnection::connectToBus(
            QString::fromStdString(m_busAddress), QString::fromStdString(m_connectionName));
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service),
        QString::fromStdString(objectPath(device)), QString::fromLatin1(filesystemInterface),
        QStringLiteral("Mount"));
    // Without a password prompt: a session that may not mount quietly gets no drive.
    QVariantMap options;
    options.insert(QStringLiteral("auth.no_user_interaction"), true);
    call << options;
    const QDBusMessage reply = bus.call(call, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // The desktop mounted it between our look and our call.
    return reply.type() == QDBusMessage::ErrorMessage
        && reply.errorName() == QLatin1String(alreadyMounted);
}
