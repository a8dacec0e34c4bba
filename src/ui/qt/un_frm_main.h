#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
namespace Ui {
class TForm1;
}
QT_END_NAMESPACE

/// The converter window: two rows, each an edit field with an arrow button that converts its
/// text into the other row's field.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

public slots:
    /// Down arrow of the identifier row: internal identifier in edtGUIDx to GUID text in edtGUID.
    void btn1Click();
    /// Up arrow of the GUID row: GUID text in edtGUID to internal identifier in edtGUIDx.
    void btn2Click();

private:
    Ui::TForm1 *ui;
};
