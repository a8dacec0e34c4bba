#include "long_line_edit.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// QLineEdit's gap between its contents rectangle and the text, on the left and on the right.
constexpr int kHorizontalMargin = 2;
// Characters laid out on each side of the cursor: a few fields' widths even of narrow letters.
constexpr qsizetype kReach = 512;

// The text as QLineEdit shows it: control characters and line breaks as blanks.
void showControlsAsBlanks(QString &text)
{
    for (QChar &c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator || c == QChar::ObjectReplacementCharacter)
            c = u' ';
}

} // namespace

TLongLineEdit::TLongLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // QLineEdit repaints only the stretches it has laid out itself; a long text's view is ours.
    connect(this, &QLineEdit::textChanged, this, &TLongLineEdit::restartBlink);
    connect(this, &QLineEdit::cursorPositionChanged, this, &TLongLineEdit::restartBlink);
    connect(this, &QLineEdit::selectionChanged, this, &TLongLineEdit::restartBlink);
    // QLineEdit's text engine blinks a cursor of its own, and each blink measures the cursor's
    // place along the whole line; with a long text the cursor blinks here instead.
    for (QObject *child : children())
        if (child->inherits("QWidgetLineControl")) {
            lineControl = child;
            child->installEventFilter(this);
        }
}

bool TLongLineEdit::eventFilter(QObject *watched, QEvent *event)
{
    return watched == lineControl && event->type() == QEvent::Timer && isLong();
}

QRect TLongLineEdit::textArea() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
        .marginsRemoved(textMargins());
}

// Lays out the stretch of text around the cursor and scrolls it as QLineEdit scrolls its line:
// the view moves only as far as it takes to keep the cursor in sight, and a view at the end of
// the text is filled from the right. The stretch keeps its first character while the cursor
// stays within reach, so that the glyphs keep their places.
void TLongLineEdit::layOutView()
{
    const QString all = text();
    const qsizetype length = all.size();
    const qsizetype cursor = cursorPosition();
    // A view left from an earlier, longer text may begin past this one's end.
    firstVisible = std::min(firstVisible, length);
    bool sameStart = viewStart <= cursor && cursor - viewStart <= kReach;
    qsizetype start
        = sameStart ? viewStart : std::max(std::min(firstVisible, cursor), cursor - kReach);
    const int width = textArea().width() - 2 * kHorizontalMargin;
    for (qsizetype back = kReach;; back *= 2) {
        if (start > 0 && start < length && all[start].isLowSurrogate())
            --start;
        qsizetype end = std::min(length, std::max(cursor, start + kReach) + kReach);
        if (end < length && all[end].isLowSurrogate())
            ++end;

        QString shown = all.sliced(start, end - start);
        showControlsAsBlanks(shown);
        view.setFont(font());
        view.setText(shown);
        QTextOption option = view.textOption();
        option.setTextDirection(layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        view.setTextOption(option);
        view.setCacheEnabled(true);
        view.beginLayout();
        const QTextLine line = view.createLine();
        view.endLayout();
        viewStart = start;

        const int cursorX = qRound(line.cursorToX(int(cursor - start)));
        const bool toEnd = end == length;
        const int used = qRound(line.naturalTextWidth()) + 1;
        int h = sameStart ? scroll
            : firstVisible >= start
            ? qRound(line.cursorToX(int(firstVisible - start))) + firstVisibleOffset
            : 0;
        if (start == 0 && toEnd && used <= width) {
            h = 0;
        } else {
            if (cursorX - h >= width)
                h = cursorX - width + 1;
            else if (cursorX - h < 0)
                h = cursorX;
            // At the end, the text ends where QLineEdit ends it, however the cursor came there.
            if (toEnd && (used - h < width || cursor == length))
                h = used - width + 1;
        }
        if (h < 0 && start > 0) {
            // The view begins before the stretch: lay out from earlier, the view kept in place.
            firstVisible = start;
            firstVisibleOffset = h;
            sameStart = false;
            start = std::max<qsizetype>(0, start - back);
            continue;
        }
        scroll = std::max(0, h);
        const int first = line.xToCursor(scroll, QTextLine::CursorOnCharacter);
        firstVisible = start + first;
        firstVisibleOffset = scroll - qRound(line.cursorToX(first));
        return;
    }
}

// Where the laid-out stretch is drawn: QLineEdit's line, centred in the area, scrolled.
QPoint TLongLineEdit::viewOrigin(const QRect &area) const
{
    const QFontMetrics metrics = fontMetrics();
    const int top = area.y() + (area.height() - metrics.height() + 1) / 2;
    return QPoint(area.x() + kHorizontalMargin - scroll,
        top - (qRound(view.lineAt(0).ascent()) - metrics.ascent()));
}

// An input method places its window by the cursor: the long text's cursor is where it is drawn.
QVariant TLongLineEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype at = query == Qt::ImCursorRectangle ? cursorPosition() : selectionAnchor();
    if (!paintedLong || !isLong() || view.lineCount() != 1 || at < viewStart
        || at > viewStart + view.text().size()
        || (query != Qt::ImCursorRectangle && query != Qt::ImAnchorRectangle))
        return QLineEdit::inputMethodQuery(query);
    // As QLineEdit reports its cursor: a little wider than drawn, one pixel taller than the line.
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QTextLine line = view.lineAt(0);
    const int x = qRound(line.cursorToX(int(at - viewStart)));
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel);
    return QRect(x - 5, 0, width + 9, int(line.height()) + 1).translated(viewOrigin(textArea()));
}

qsizetype TLongLineEdit::positionAt(int x)
{
    layOutView();
    return viewStart
        + view.lineAt(0).xToCursor(
            x - textArea().x() - kHorizontalMargin + scroll, QTextLine::CursorBetweenCharacters);
}

// The end of the selection that stays put as it grows or shrinks: the other end has the cursor.
qsizetype TLongLineEdit::selectionAnchor() const
{
    if (!hasSelectedText())
        return cursorPosition();
    return cursorPosition() == selectionStart() ? selectionEnd() : selectionStart();
}

void TLongLineEdit::selectTo(qsizetype position)
{
    const qsizetype anchor = selectionAnchor();
    setSelection(int(anchor), int(position - anchor));
}

void TLongLineEdit::restartBlink()
{
    cursorShown = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (isLong() && hasFocus() && flashTime >= 2)
        blink.start(flashTime / 2, this);
    else
        blink.stop();
    if (isLong() || paintedLong)
        update();
}

void TLongLineEdit::paintEvent(QPaintEvent *event)
{
    paintedLong = isLong();
    if (!paintedLong) {
        QLineEdit::paintEvent(event);
        return;
    }
    // As QLineEdit paints: the panel, then the text clipped to the contents, then the cursor.
    QPainter painter(this);
    const QPalette palette = this->palette();
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    const QRect area = textArea();
    painter.setClipRect(area);

    layOutView();
    const QPoint origin = viewOrigin(area);

    QList<QTextLayout::FormatRange> selections;
    const qsizetype from = std::max<qsizetype>(selectionStart(), viewStart);
    const qsizetype to = std::min<qsizetype>(selectionEnd(), viewStart + view.text().size());
    if (hasSelectedText() && from < to) {
        QTextLayout::FormatRange range;
        range.start = int(from - viewStart);
        range.length = int(to - from);
        range.format.setBackground(palette.brush(QPalette::Highlight));
        range.format.setForeground(palette.brush(QPalette::HighlightedText));
        selections << range;
    }
    painter.setPen(palette.text().color());
    view.draw(&painter, origin, selections, area);

    // As QLineEdit decides: with a selection the style says, without one the focus does.
    const bool withCursor = hasSelectedText()
        ? style()->styleHint(QStyle::SH_BlinkCursorWhenTextSelected, &panel, this)
        : hasFocus() || dropping;
    if (withCursor && cursorShown && !isReadOnly())
        view.drawCursor(&painter, origin, int(cursorPosition() - viewStart),
            style()->pixelMetric(QStyle::PM_TextCursorWidth, &panel));
}

void TLongLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (!isLong() || event->button() == Qt::RightButton) {
        QLineEdit::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (sinceDoubleClick.isValid()
        && sinceDoubleClick.elapsed() < QApplication::doubleClickInterval()
        && (at - doubleClickPos).manhattanLength() < QApplication::startDragDistance()) {
        sinceDoubleClick.invalidate();
        selectAll();
        return;
    }
    const qsizetype position = positionAt(at.x());
    if (event->modifiers() & Qt::ShiftModifier) {
        selectTo(position);
    } else {
        deselect();
        setCursorPosition(int(position));
    }
}

void TLongLineEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (!isLong()) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        selectTo(positionAt(event->position().toPoint().x()));
}

void TLongLineEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!isLong() || event->button() != Qt::LeftButton) {
        QLineEdit::mouseDoubleClickEvent(event);
        return;
    }
    // The word under the pointer, without the blanks after it.
    const QPoint at = event->position().toPoint();
    const qsizetype position = positionAt(at.x()) - viewStart;
    const QString shown = view.text();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, shown);
    words.setPosition(position);
    qsizetype end = words.toNextBoundary();
    if (end < 0)
        end = shown.size();
    words.setPosition(end);
    const qsizetype begin = std::max<qsizetype>(0, words.toPreviousBoundary());
    while (end > position && end > begin && shown[end - 1].isSpace())
        --end;
    setSelection(int(viewStart + begin), int(end - begin));
    sinceDoubleClick.start();
    doubleClickPos = at;
}

void TLongLineEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (!isLong() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dragMoveEvent(event);
        return;
    }
    event->acceptProposedAction();
    deselect();
    setCursorPosition(int(positionAt(event->position().toPoint().x())));
    dropping = true;
    update();
}

void TLongLineEdit::dragLeaveEvent(QDragLeaveEvent *event)
{
    dropping = false;
    QLineEdit::dragLeaveEvent(event);
    update();
}

// Text dropped from elsewhere goes where it is dropped. (Text is not dragged out of the field,
// so a drop never moves text within it.)
void TLongLineEdit::dropEvent(QDropEvent *event)
{
    if (!isLong() || isReadOnly() || !event->mimeData()->hasText()) {
        QLineEdit::dropEvent(event);
        return;
    }
    dropping = false;
    deselect();
    setCursorPosition(int(positionAt(event->position().toPoint().x())));
    event->acceptProposedAction();
    insert(event->mimeData()->text());
}

void TLongLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    restartBlink();
}

void TLongLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    restartBlink();
}

void TLongLineEdit::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != blink.timerId()) {
        QLineEdit::timerEvent(event);
        return;
    }
    cursorShown = !cursorShown;
    update();
}
