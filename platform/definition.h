#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <stdexcept>

class TForm;

// Builds a window from its definition: JSON carried inside the program under
// the window class's name in capitals. The loader knows the control classes
// by name and sets every key through the properties the classes publish, so
// a new property is one line in a control class. Keys starting with "On"
// name a handler slot of the form. Content ("content/...") is read from the
// program's resources: text as a list of lines, pictures as baseline JPEG.
// Anything it cannot honour throws DefinitionError naming the definition,
// the control and the key.
// Defined only by test builds, to make a handler fail on purpose; the
// program itself leaves it undefined.
extern "C" __attribute__((weak)) void textbook_before_handler(const char *handler);

namespace platform {

class DefinitionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The resource name a form class's definition is stored under ("TFORM1").
QString definitionNameOf(const char *className);

// Reads the definition from the resources and builds the form.
void loadForm(TForm *form, const QString &definitionName, double pixelsPerInch);

// Builds the form from definition data.
void buildForm(TForm *form, const QByteArray &json, const QString &definitionName,
               double pixelsPerInch);

// Reads a text file ("content/...") from the resources, in place, as it is
// stored; throws DefinitionError unless it is valid UTF-8.
QByteArray readContentText(const QString &path);

// Runs one handler of a form when its control's event fires; an error that
// escapes the handler goes to the standard error box and the program goes on.
class HandlerInvoker : public QObject
{
    Q_OBJECT
public:
    HandlerInvoker(QObject *form, QMetaMethod handler, QObject *parent);
public slots:
    void invoke();

private:
    QObject *m_form;
    QMetaMethod m_handler;
};

// Shows an error that escaped a handler (the application's error box).
void reportHandlerError(const QString &message);

} // namespace platform
