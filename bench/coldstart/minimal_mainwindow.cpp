// The yardstick of the desktop program's cold start: the smallest Qt program
// with a main window of the same shape (an MDI frame of 798 x 571 pixels),
// measured the same way (firstpaint_exit.cpp ends it at its first paint).
// With --menus it also carries a menu bar and a toolbar of text buttons like
// the program's, which shows what the first text on the screen costs.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setCentralWidget(new QMdiArea(&w));
    if (argc > 1 && std::strcmp(argv[1], "--menus") == 0) {
        for (const char* menu : {"&File", "&Data Screen", "&Help"}) w.menuBar()->addMenu(QString::fromLatin1(menu));
        w.menuBar()->addAction(QStringLiteral("&Analysis"));
        QToolBar* bar = w.addToolBar(QStringLiteral("Toolbar"));
        for (const char* key : {"New", "Open", "Save", "Print", "Input", "Analysis", "Output"})
            bar->addAction(QString::fromLatin1(key));
    }
    w.resize(798, 571);
    w.show();
    return app.exec();
}
