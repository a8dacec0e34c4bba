// The converter's six controls placed in code with plain Qt: no form description, no images, no
// conversion. onecid-gui's ratio to this window is the cost of what onecid adds to Qt's own.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Конвертация GUID во внутренний идентификатор 1C 8.0"));
    window.setFixedSize(624, 94);
    auto place = [&](QWidget *w, int x, int y, int width, int height) {
        w->setParent(&window);
        w->setGeometry(x, y, width, height);
    };
    place(new QLabel(QStringLiteral("GUID 1C")), 8, 16, 54, 18);
    place(new QLabel(QStringLiteral("GUID ")), 8, 48, 37, 18);
    place(new QLineEdit, 80, 16, 504, 23);
    place(new QLineEdit(QStringLiteral("a8370030-4881-94cd-11d9-f4f79f2cc0e1")), 80, 48, 504, 23);
    place(new QPushButton, 592, 48, 27, 25);
    place(new QPushButton, 592, 16, 27, 25);
    window.show();
    return QApplication::exec();
}
