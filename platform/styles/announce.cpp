#include "styles/announce.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QWidget>

namespace {

// An object on the accessibility bus as AT-SPI names one: the bus name of
// its application and its path.
struct BusReference
{
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &argument, const BusReference &reference)
{
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, BusReference &reference)
{
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(BusReference)

namespace {

// The connection Qt's bridge opened to the accessibility bus, under the
// name it gives it; not connected where there is no bridge or no bus.
QDBusConnection accessibilityBus()
{
    return QDBusConnection(QStringLiteral("a11y"));
}

void sendVisible(const QDBusConnection &bus, QAccessibleInterface *iface, int depth)
{
    if (!iface || !iface->isValid() || iface->state().invisible || depth > 32)
        return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/") + QString::number(QAccessible::uniqueId(iface));
    QDBusMessage signal =
        QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"));
    const BusReference self{bus.baseService(), QDBusObjectPath(path)};
    const BusReference application{bus.baseService(), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    signal << QStringLiteral("visible") << 1 << 0 << QVariant::fromValue(QDBusVariant(QVariant::fromValue(self)))
           << QVariant::fromValue(application);
    bus.send(signal);
    for (int i = 0; i < iface->childCount(); ++i)
        sendVisible(bus, iface->child(i), depth + 1);
}

} // namespace

void announceShown(QWidget *window)
{
    // Qt's bridge tells a shown widget as "showing" only. A reader that
    // read the window's states while it was hidden (on walking the
    // application's windows, say) keeps it invisible in its cache, and
    // skips it and everything in it on review. So each object of the
    // window that is now visible is told so.
    if (!window || !QAccessible::isActive())
        return;
    const QDBusConnection bus = accessibilityBus();
    if (!bus.isConnected())
        return;
    static const QMetaType registered = qDBusRegisterMetaType<BusReference>();
    Q_UNUSED(registered);
    sendVisible(bus, QAccessible::queryAccessibleInterface(window), 0);
}
