#include "definition/builder.h"

#include "definition/parser.h"
#include "kernel/errors.h"
#include "kernel/form.h"

#include <QObject>

#include <exception>

namespace platform {
namespace {

// Runs one handler of a form when its component's event fires.
class HandlerInvoker : public QObject
{
    Q_OBJECT
public:
    HandlerInvoker(QObject *form, QMetaMethod handler, QObject *component)
        : QObject(component)
        , m_form(form)
        , m_handler(handler)
    {
    }

public slots:
    void invoke()
    {
        // Qt is built without exceptions: nothing may unwind through its
        // frames, and the signal that called this is one of them. So an
        // error escaping the handler stops here, goes to the error box, and
        // the program goes on.
        try {
            m_handler.invoke(m_form, Qt::DirectConnection);
        } catch (const std::exception &e) {
            showError(QString::fromUtf8(e.what()));
        } catch (...) {
            showError(QStringLiteral("Unknown error"));
        }
    }

private:
    QObject *m_form;
    QMetaMethod m_handler;
};

void setProperties(QObject *target, const ParsedComponent &component)
{
    for (const PropertyValue &p : component.properties)
        p.property.write(target, p.value);
}

void bindHandlers(TForm *form, QObject *source, const ParsedComponent &component)
{
    static const int invoke = HandlerInvoker::staticMetaObject.indexOfSlot("invoke()");
    for (const HandlerBinding &binding : component.handlers) {
        auto *invoker = new HandlerInvoker(form, binding.handler, source);
        QMetaObject::connect(source, binding.event.methodIndex(), invoker, invoke);
    }
}

void linkReferences(QObject *target, const ParsedComponent &component, const QList<QObject *> &built)
{
    for (const ComponentReference &ref : component.references) {
        QObject *other = built.at(ref.component);
        ref.property.write(target, QVariant(ref.property.metaType(), &other));
    }
}

} // namespace

void buildForm(TForm *form, const ParsedDefinition &definition, double pixelsPerInch)
{
    form->setObjectName(definition.form.name);
    setProperties(form, definition.form);
    QList<QObject *> built;
    built.reserve(definition.controls.size());
    for (const ParsedComponent &control : definition.controls) {
        QObject *holder = control.holder < 0 ? form->client() : built.at(control.holder);
        QObject *made = control.controlClass->create(holder);
        made->setObjectName(control.name);
        built.append(made);
        setProperties(made, control);
    }
    // Once every component stands, since a reference may name a later one.
    bindHandlers(form, form, definition.form);
    linkReferences(form, definition.form, built);
    for (qsizetype i = 0; i < built.size(); ++i) {
        bindHandlers(form, built.at(i), definition.controls.at(i));
        linkReferences(built.at(i), definition.controls.at(i), built);
    }
    form->finishBuild(pixelsPerInch);
}

} // namespace platform

#include "builder.moc"
