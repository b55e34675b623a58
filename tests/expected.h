#pragma once

#include "main.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// What the user is to find in each window, read from tests/expected/windows.json,
// the one table the in-process suites and the end-to-end harness share, so
// that a title or a size is written once.
namespace expected {

struct MenuEntry
{
    QString name;
    QString caption; // "-" for a separator
    QList<MenuEntry> items;
    QString shows;  // the window its command shows, if it shows one
    QString closes; // the window its command closes, if it closes one
};

// A button or menu item with a command, the handler being its name + "Click".
struct Command
{
    QString name;
    QString caption;
    QString shows;
    QString closes;
};

struct Option
{
    QString name;
    QString caption;
    QString shows; // the window it opens
};

struct Window
{
    QString name;
    QString className;
    QString unit; // the module of forms/ that defines it
    QString text; // the text it shows from content/, if it shows one
    QString title;
    QSize client; // invalid where the outer size is given instead
    QSize outer;
    QColor color;
    QList<Command> buttons;
    QList<MenuEntry> menuBar;
    QList<MenuEntry> contextMenu;
    QString group;
    QList<Option> options;
};

inline QSize sizeOf(const QJsonValue &value)
{
    const QJsonArray pair = value.toArray();
    return pair.size() == 2 ? QSize(pair.at(0).toInt(), pair.at(1).toInt()) : QSize();
}

inline QList<MenuEntry> menuOf(const QJsonValue &value)
{
    QList<MenuEntry> entries;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject o = item.toObject();
        entries.append({o.value("name").toString(), o.value("caption").toString(), menuOf(o.value("items")),
                        o.value("shows").toString(), o.value("closes").toString()});
    }
    return entries;
}

// Every window, in the order the program creates them.
inline const QList<Window> &windows()
{
    static const QList<Window> list = [] {
        const QString path = QStringLiteral(TEXTBOOK_SOURCE_DIR "/tests/expected/windows.json");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            qFatal("%s: %s", qPrintable(path), qPrintable(error.errorString()));
        QList<Window> read;
        for (const QJsonValue &value : document.object().value("windows").toArray()) {
            const QJsonObject o = value.toObject();
            Window w;
            w.name = o.value("name").toString();
            w.className = o.value("class").toString();
            w.unit = o.value("unit").toString();
            w.text = o.value("text").toString();
            w.title = o.value("title").toString();
            w.client = sizeOf(o.value("client"));
            w.outer = sizeOf(o.value("outer"));
            w.color = QColor(o.value("color").toString());
            for (const QJsonValue &v : o.value("buttons").toArray()) {
                const QJsonObject b = v.toObject();
                w.buttons.append({b.value("name").toString(), b.value("caption").toString(),
                                  b.value("shows").toString(), b.value("closes").toString()});
            }
            w.menuBar = menuOf(o.value("menus").toObject().value("MainMenu1"));
            w.contextMenu = menuOf(o.value("menus").toObject().value("PopupMenu1"));
            w.group = o.value("group").toString();
            for (const QJsonValue &v : o.value("options").toArray()) {
                const QJsonObject option = v.toObject();
                w.options.append({option.value("name").toString(), option.value("caption").toString(),
                                  option.value("shows").toString()});
            }
            read.append(w);
        }
        if (read.isEmpty())
            qFatal("%s lists no window", qPrintable(path));
        return read;
    }();
    return list;
}

inline const Window &window(const QString &name)
{
    for (const Window &w : windows())
        if (w.name == name)
            return w;
    qFatal("no window %s in the expected table", qPrintable(name));
}

// The window's commands: its buttons', then its menus' items', in order.
inline QList<Command> commands(const Window &window)
{
    QList<Command> list = window.buttons;
    const std::function<void(const QList<MenuEntry> &)> add = [&](const QList<MenuEntry> &items) {
        for (const MenuEntry &e : items) {
            if (!e.shows.isEmpty() || !e.closes.isEmpty())
                list.append({e.name, e.caption, e.shows, e.closes});
            add(e.items);
        }
    };
    add(window.menuBar);
    add(window.contextMenu);
    return list;
}

inline QString title(const QString &name)
{
    return window(name).title;
}

// The shell's window of that name: the main window or one it owns.
inline TForm *form(const QString &name)
{
    if (Form1 && Form1->objectName() == name)
        return Form1;
    return Form1 ? Form1->findChild<TForm *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace expected
