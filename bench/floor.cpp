// The floor the textbook's start is measured against: a bare Qt Widgets
// window of the main window's outer size with one label, built with the
// same flags.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("электронный учебник"));
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(537, 634);
    window.show();
    return app.exec();
}
