#include "un_frm_main.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets Wayland compositors match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.onecid.Onecid"));
    // The main window lives as long as the program; closing it ends the message loop.
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
