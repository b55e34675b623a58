// One untitled window on plain Qt, with none of the platform's workarounds:
// what Qt writes into an empty title, for the test that Qt still does.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    return application.exec();
}
