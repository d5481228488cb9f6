/*
 * Shows an empty 817 by 504 widget as the driver's start-up baseline.
 */
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(817, 504);
    window.show();
    return app.exec();
}
