// MORVIK: swell and shrink of expansive clay under the edge of a slab-on-ground.
#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    return morvik::StartProgram(app, args);
}
