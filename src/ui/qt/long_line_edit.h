#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextLayout>

/// The window's edit field: a QLineEdit that keeps a text of any length whole and stays quick
/// with it. QLineEdit paints by drawing its whole line, which with a pasted text of megabytes
/// costs seconds per repaint, and the blinking cursor repaints twice a second. Once the text is
/// longer than kLongText, this field paints, and maps mouse positions to, only a stretch of the
/// text around the view; everything else (the text, editing, keys, clipboard) stays QLineEdit's.
/// The long-text view supports what the window needs: left-aligned, left-to-right text.
class TLongLineEdit : public QLineEdit {
    Q_OBJECT

public:
    /// Texts up to this many UTF-16 units are QLineEdit's own to paint.
    static constexpr qsizetype kLongText = 4096;

    explicit TLongLineEdit(QWidget *parent = nullptr);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool isLong() const { return text().size() > kLongText; }
    QRect textArea() const;
    QPoint viewOrigin(const QRect &area) const;
    void layOutView();
    qsizetype positionAt(int x);
    qsizetype selectionAnchor() const;
    void selectTo(qsizetype position);
    void restartBlink();

    // The laid-out stretch: text from viewStart, drawn scroll pixels to the left of the area.
    QTextLayout view;
    qsizetype viewStart = 0;
    int scroll = 0;
    // Where the view begins, kept between paints as QLineEdit keeps its scroll offset.
    qsizetype firstVisible = 0;
    int firstVisibleOffset = 0;

    bool paintedLong = false;
    QObject *lineControl = nullptr;

    QBasicTimer blink;
    bool cursorShown = true;
    bool dropping = false; // the cursor shows where a dragged text would go
    QElapsedTimer sinceDoubleClick;
    QPoint doubleClickPos;
};
