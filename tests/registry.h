#pragma once

#include "about.h"
#include "avtr.h"
#include "definition/parser.h"
#include "main.h"
#include "ogl.h"
#include "txt1.h"
#include "txt2.h"
#include "txt3.h"
#include "txt5.h"
#include "txt6.h"
#include "txt7.h"

#include <QList>
#include <QString>

#include <functional>

// The textbook's windows as C++ names them: the registry's globals and their
// classes, in the order the program creates them. Everything else about the
// windows is data, in tests/expected/windows.json; this is what data cannot
// give, the types. tst_forms checks the order against the program's own.
namespace registry {

struct WindowClass
{
    const QMetaObject *metaObject;
    // The registry's reference to the program's window of this class.
    std::function<TForm *()> instance;
    // A fresh window of this class, not built yet.
    std::function<TForm *(QWidget *owner)> make;
};

template <class T>
WindowClass windowClass(T *&reference)
{
    return {&T::staticMetaObject, [&reference]() -> TForm * { return reference; },
            [](QWidget *owner) -> TForm * { return new T(owner); }};
}

inline const QList<WindowClass> &windowClasses()
{
    static const QList<WindowClass> list = {
        windowClass(Form1), windowClass(vstpl), windowClass(gl1),  windowClass(gl2),  windowClass(about_pr),
        windowClass(gl4),   windowClass(gl5),   windowClass(gl6),  windowClass(teor), windowClass(avtor),
    };
    return list;
}

// The registry's windows, the main one first; null before they are created.
inline QList<TForm *> forms()
{
    QList<TForm *> list;
    for (const WindowClass &c : windowClasses())
        list.append(c.instance());
    return list;
}

// The name of the definition a window class is built from, as CreateForm
// reads it.
inline QString definitionOf(const WindowClass &c)
{
    return platform::definitionNameOf(c.metaObject->className());
}

} // namespace registry
