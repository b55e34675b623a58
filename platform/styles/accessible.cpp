#include "styles/accessible.h"

#include "kernel/form.h"
#include "controls/image.h"
#include "controls/menus.h"
#include "controls/options.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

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

    // Qt makes the frame the label of every control inside it. A reader
    // that is not also told the options are members of one group (which
    // Qt 6.4's bridge cannot say) takes each move for entering the group
    // anew and says its name every time. Without the label the frame is
    // still the options' parent, a named panel, and a reader says its name
    // once, when the focus comes into it.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        auto list = QAccessibleWidget::relations(match);
        QAccessibleInterface *group = parent();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [group](const auto &r) {
                                      return r.second == QAccessible::Label && r.first == group;
                                  }),
                   list.end());
        return list;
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

// A menu entry, in the menu bar or a menu. Qt's own interface calls every
// entry a menu item; one that opens a submenu is told as a menu (the
// nearest role Qt 6.4's bridge has is the popup menu), so that a reader
// says a submenu is there. It has its submenu as its one child, as Qt's
// menus expect of the entry that opens them.
class AccessibleMenuEntry : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    explicit AccessibleMenuEntry(TMenuItem *item) : m_item(item) {}

    bool isValid() const override { return m_item && owner(); }
    QObject *object() const override { return m_item; }
    QWindow *window() const override
    {
        QWidget *w = owner();
        return w ? w->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        return owner() ? QAccessible::queryAccessibleInterface(owner()) : nullptr;
    }
    int childCount() const override { return m_item->menu() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && m_item->menu() ? QAccessible::queryAccessibleInterface(m_item->menu())
                                               : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && m_item->menu() && child->object() == m_item->menu() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_item->text();
        if (t == QAccessible::Accelerator)
            return m_item->shortcut().toString(QKeySequence::NativeText);
        return QString();
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::Role role() const override
    {
        if (m_item->isSeparator())
            return QAccessible::Separator;
        return m_item->menu() ? QAccessible::PopupMenu : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QWidget *w = owner();
        if (!w || !w->isVisible() || !m_item->isVisible())
            s.invisible = true;
        if (auto *menu = qobject_cast<QMenu *>(w))
            s.focused = menu->activeAction() == m_item;
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            s.focused = bar->activeAction() == m_item && bar->hasFocus();
        s.focusable = true;
        if (m_item->isSeparator() || !m_item->isEnabled())
            s.disabled = true;
        if (m_item->menu()) {
            s.hasPopup = true;
            s.expandable = true;
            s.expanded = m_item->menu()->isVisible();
            s.collapsed = !s.expanded;
        }
        return s;
    }

    QRect rect() const override
    {
        QWidget *w = owner();
        QRect r;
        if (auto *menu = qobject_cast<QMenu *>(w))
            r = menu->actionGeometry(m_item);
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            r = bar->actionGeometry(m_item);
        return w && r.isValid() ? QRect(w->mapToGlobal(r.topLeft()), r.size()) : QRect();
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (m_item->isSeparator())
            return {};
        return {m_item->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString &actionName) override
    {
        if (!m_item->isEnabled() || !actionNames().contains(actionName))
            return;
        if (!m_item->menu()) {
            m_item->trigger();
            return;
        }
        if (auto *menu = qobject_cast<QMenu *>(owner()))
            menu->setActiveAction(m_item);
        else if (auto *bar = qobject_cast<QMenuBar *>(owner()))
            bar->setActiveAction(m_item);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The menu or menu bar the entry stands in.
    QWidget *owner() const
    {
        if (!m_item)
            return nullptr;
        for (QObject *o : m_item->associatedObjects())
            if (auto *w = qobject_cast<QWidget *>(o); w && (qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w)))
                return w;
        return nullptr;
    }

    QPointer<TMenuItem> m_item;
};

// The platform's menu bar and menus, holding entries as above. Qt's own
// interfaces find an entry's place only if it is a menu item, so a menu
// entry would have no index in its parent.
class AccessibleMenuContainer : public QAccessibleWidget
{
public:
    AccessibleMenuContainer(QWidget *menu, QAccessible::Role role) : QAccessibleWidget(menu, role) {}

    int childCount() const override { return int(widget()->actions().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QAction *> actions = widget()->actions();
        return index >= 0 && index < actions.size() ? QAccessible::queryAccessibleInterface(actions.at(index))
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *action = child ? qobject_cast<QAction *>(child->object()) : nullptr;
        return action ? int(widget()->actions().indexOf(action)) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }

    // A menu opened from an entry belongs to that entry.
    QAccessibleInterface *parent() const override
    {
        if (auto *menu = qobject_cast<QMenu *>(widget())) {
            QAction *entry = menu->menuAction();
            for (QObject *o : entry->associatedObjects())
                if (auto *w = qobject_cast<QWidget *>(o); w && w != menu && w->actions().contains(entry))
                    return QAccessible::queryAccessibleInterface(entry);
        }
        return QAccessibleWidget::parent();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (auto *menu = qobject_cast<QMenu *>(widget()))
                return menu->title();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *menuEntries(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<TMenuItem *>(object))
        return new AccessibleMenuEntry(item);
    if (auto *bar = qobject_cast<TMainMenu *>(object))
        return new AccessibleMenuContainer(bar, QAccessible::MenuBar);
    if (auto *menu = qobject_cast<TPopupMenu *>(object))
        return new AccessibleMenuContainer(menu, QAccessible::PopupMenu);
    if (auto *menu = qobject_cast<TSubmenu *>(object))
        return new AccessibleMenuContainer(menu, QAccessible::PopupMenu);
    return nullptr;
}

} // namespace

void installAccessibleRoles()
{
    QAccessible::installFactory(roles);
    QAccessible::installFactory(menuEntries);
}
