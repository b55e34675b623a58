// Plain Qt, with none of the platform's workarounds: what Qt tells a screen
// reader when a hidden window is shown and when the keyboard leaves a
// submenu, for the test that Qt still tells too little.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("probe"));
    auto *layout = new QVBoxLayout(&window);
    auto *bar = new QMenuBar;
    layout->setMenuBar(bar);
    QMenu *menu = bar->addMenu(QStringLiteral("&menu"));
    QMenu *submenu = menu->addMenu(QStringLiteral("entry"));
    submenu->addAction(QStringLiteral("inner"));
    window.resize(300, 200);
    window.show();

    // A window built hidden and shown later, as the textbook's are.
    QWidget later(&window, Qt::Dialog);
    later.setWindowTitle(QStringLiteral("later"));
    later.resize(200, 100);
    QTimer::singleShot(1500, &later, &QWidget::show);
    return application.exec();
}
