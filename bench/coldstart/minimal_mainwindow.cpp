// The yardstick of the desktop program's cold start: the smallest Qt program
// with a main window of the same shape (an MDI frame of 798 x 571 pixels),
// measured the same way (firstpaint_exit.cpp ends it at its first paint).
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(798, 571);
    w.show();
    return app.exec();
}
