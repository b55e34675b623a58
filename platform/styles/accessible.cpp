#include "styles/accessible.h"

#include "kernel/form.h"
#include "controls/image.h"
#include "controls/options.h"

#include <QAccessibleWidget>

namespace {

// An option as a screen reader should hear it: a radio button, chosen or
// not, named by its caption. Qt's own button interface calls a checkable
// button a check box unless Qt keeps its group exclusive, and an option
// keeps its group's rules itself. Its group is the frame it stands in,
// which Qt already gives as the label of every control inside it.
class AccessibleOption : public QAccessibleWidget
{
public:
    explicit AccessibleOption(TRadioButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && option()->accessibleName().isEmpty())
            return option()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = option()->isChecked();
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            option()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    TRadioButton *option() const { return static_cast<TRadioButton *>(widget()); }
};

// Qt asks once for each class up the object's chain, by name; the object's
// own type answers, so a class derived from one of these is that too.
QAccessibleInterface *roles(const QString & /*className*/, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (qobject_cast<TImage *>(object))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (auto *option = qobject_cast<TRadioButton *>(object))
        return new AccessibleOption(option);
    if (qobject_cast<TForm *>(object) && widget->isWindow())
        return new QAccessibleWidget(widget, widget->parentWidget() ? QAccessible::Dialog : QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    QAccessible::installFactory(roles);
}
