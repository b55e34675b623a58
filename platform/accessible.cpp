/*
 * Gives pictures and top-level forms their accessible roles through a factory registered with Qt.
 */
#include "accessible.h"

#include "controls.h"
#include "form.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface *roles(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("TImage"))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    // CreateForm() passes the main form as parent, so the first window, which has none, is a
    // Window and later ones are Dialogs.
    if (qobject_cast<TForm *>(object) && widget->isWindow())
        return new QAccessibleWidget(widget, widget->parentWidget() ? QAccessible::Dialog : QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    QAccessible::installFactory(roles);
}
