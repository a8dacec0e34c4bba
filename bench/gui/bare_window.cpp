// The smallest Qt window with the converter's caption and size: the yardstick for onecid-gui's
// start-up time and memory in bench/gui/startup.sh.
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Конвертация GUID во внутренний идентификатор 1C 8.0"));
    window.resize(624, 94);
    window.show();
    return QApplication::exec();
}
