#include "un_frm_main.h"

#include "onecid/conversion.h"
#include "ui_un_frm_main.h"

#include <QLineEdit>
#include <QString>

namespace {

// The whole text of `from`, converted, replaces the whole text of `to`; `from` stays as it is.
void convertInto(const QLineEdit *from, QLineEdit *to, std::string (*convert)(std::string_view))
{
    const QByteArray text = from->text().toUtf8();
    const std::string result = convert(std::string_view(text.constData(), text.size()));
    to->setText(QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size())));
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TForm1)
{
    ui->setupUi(this);
    // A fixed frame with system menu, minimise and close: no maximise, no help, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    // The description's geometry is the client area; the window's place is that of its frame.
    move(303, 147);
    ui->edtGUIDx->setFocus();
}

TForm1::~TForm1()
{
    delete ui;
}

void TForm1::btn1Click()
{
    convertInto(ui->edtGUIDx, ui->edtGUID, onecid::InternalIdToGuid);
}

void TForm1::btn2Click()
{
    convertInto(ui->edtGUID, ui->edtGUIDx, onecid::GuidToInternalId);
}
