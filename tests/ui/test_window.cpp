/*
 * Drives the main window with simulated key, mouse, clipboard and drop events, then compares field
 * texts, cursor positions, geometry and painted pixels with what is expected. Each test and each
 * data row works on its own form, built by init and deleted by cleanup, so no text or focus
 * carries over. btn1 converts the lower field edtGUID into the upper edtGUIDx, and btn2 converts
 * the other way. Texts too long for QLineEdit's own paint are checked against the other field,
 * which holds a short stretch of the same text.
 */
#include "long_line_edit.h"
#include "un_frm_main.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPicture>
#include <QPushButton>
#include <QTest>
#include <string>
#include <utility>

namespace {

// Text typed on a keyboard layout beyond Latin-1, one key press a character (QTest's key clicks
// take Latin-1 only).
class TypedText : public QTestEvent {
public:
    explicit TypedText(QString text)
        : text_(std::move(text))
    {
    }
    // Key_unknown carries no meaning of its own, so the field can act only on the event's text.
    void simulate(QWidget *widget) override
    {
        // A surrogate pair goes out in a single key event and moves i by two: U+1F600 is D83D DE00
        // in the string, and sending the halves apart would type two broken characters. A high
        // surrogate at the very end is sent alone, since mid stops at the end of the text.
        for (qsizetype i = 0; i < text_.size(); i += text_[i].isHighSurrogate() ? 2 : 1)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown,
                text_.mid(i, text_[i].isHighSurrogate() ? 2 : 1), Qt::NoModifier);
    }
    // QTestEventList owns its events and clones them when a list is copied, as happens below with
    // the lists built from clear and again through the data table. Each copy therefore needs a
    // TypedText of its own.
    QTestEvent *clone() const override { return new TypedText(*this); }

private:
    QString text_;
};

// The form starts with this text in the lower field, and several tests convert it without typing
// anything.
const QString sampleGuid = QStringLiteral("a8370030-4881-94cd-11d9-f4f79f2cc0e1");
// The same identifier as sampleGuid without hyphens, its groups in the order fourth, fifth, third,
// second, first: 11d9, f4f79f2cc0e1, 94cd, 4881, a8370030.
const QString sampleInternal = QStringLiteral("11d9f4f79f2cc0e194cd4881a8370030");
// Counted in UTF-16 units, so the text takes 20 MiB in a QString.
constexpr qsizetype hugeSize = 10 * 1024 * 1024;

// `size` characters of GUIDs and blanks, as a careless copy of a log would give, after `head`.
QString filled(const QString &head, qsizetype size)
{
    // One unit is 36 + 1 + 32 + 1 = 70 characters. It follows head with no blank between, so a
    // GUID given as head runs straight into the next one and only its length tells where it ends.
    const QString unit = QStringLiteral("%1 %2 ").arg(sampleGuid, sampleInternal);
    QString text = head;
    text.reserve(size);
    while (text.size() < size)
        text += unit;
    // The loop may overshoot by up to 69 characters. For head "x" and size 200 it stops at 1 + 3 *
    // 70 = 211, and the cut brings it back to exactly 200. A head longer than size would be cut as
    // well.
    text.truncate(size);
    return text;
}

// Rows of the image whose pixels are opaque, counted per row.
QList<int> opaquePerRow(const QImage &image)
{
    // The list index is the row's y, which lets arrowImages turn a position in the list back into
    // a height in the picture.
    QList<int> counts;
    for (int y = 0; y < image.height(); ++y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == 255;
        counts << n;
    }
    return counts;
}

// The columns of a field's inside (its frame left out) that hold dark pixels: where text is.
QList<int> inkedColumns(QLineEdit *edit)
{
    // The three pixels left out on each side keep the frame from counting as text. A caret would
    // count as ink, so the caller moves the focus elsewhere first.
    const QImage image = edit->grab().toImage();
    QList<int> columns;
    for (int x = 3; x < image.width() - 3; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (qGray(image.pixel(x, y)) < 128) {
                columns << x;
                // One dark pixel is enough for a column, so each x is listed once and in ascending
                // order. The first and last entries are then the left and right ends of the ink.
                break;
            }
    return columns;
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared. A slot whose name ends in _data
// is not a test: it fills the table of rows for the slot of the same name without the ending, and
// init and cleanup run around each row.
class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithCaptionTextsAndFocus();
    void controlGeometry_data();
    void controlGeometry();
    void frameIsFixedWithoutMaximiseOrHelp();
    void tabOrderFollowsTheRows();
    void enterConvertsNothing();
    void convertsTypedText_data();
    void convertsTypedText();
    void clickingTwiceGivesTheSameText();
    void roundTripKeepsTheGuid();
    void longPasteIsKeptWhole();
    void hugePasteIsKeptWholeAndConverts_data();
    void hugePasteIsKeptWholeAndConverts();
    void hugeTextPaintsOnlyWhatShows();
    void longTextLooksAndMapsClicksAsShortText_data();
    void longTextLooksAndMapsClicksAsShortText();
    void longTextShrinkingUnderTheView();
    void longTextShowsTheCaretAfterEarlierTexts_data();
    void longTextShowsTheCaretAfterEarlierTexts();
    void longTextTakesADropWhereItFalls();
    void longTextMouseSelection_data();
    void longTextMouseSelection();
    void arrowImages_data();
    void arrowImages();
    void windowIconIsTheFace();
    void accessibleNames_data();
    void accessibleNames();

private:
    // Finds a child by type and object name and ends the program when there is none, so callers
    // may use the result without a null check. Tests that take a control's name from a data row
    // call findChild directly instead.
    template <typename T> T *child(const char *name)
    {
        T *w = form->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    QLineEdit *edtGUIDx() { return child<QLineEdit>("edtGUIDx"); }
    QLineEdit *edtGUID() { return child<QLineEdit>("edtGUID"); }

    // Owned by the test: set by init, deleted by cleanup and null in between.
    TForm1 *form = nullptr;
};

void TestWindow::init()
{
    form = new TForm1;
    form->show();
    // An inactive window has no focus widget, so the focus and tab order checks would fail if a
    // test began before the window became active.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void TestWindow::cleanup()
{
    delete form;
    form = nullptr;
}

void TestWindow::startsWithCaptionTextsAndFocus()
{
    QCOMPARE(
        form->windowTitle(), QStringLiteral("Конвертация GUID во внутренний идентификатор 1C 8.0"));
    QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("GUID 1C"));
    // The caption ends in a blank, while the accessible name expected for the lower field, "GUID",
    // has none.
    QCOMPARE(child<QLabel>("Label2")->text(), QStringLiteral("GUID "));
    QCOMPARE(edtGUIDx()->text(), QString());
    QCOMPARE(edtGUID()->text(), sampleGuid);
    QCOMPARE(QApplication::focusWidget(), edtGUIDx());
    for (QLineEdit *edit : { edtGUIDx(), edtGUID() }) {
        QVERIFY(!edit->isReadOnly());
        // QLineEdit's default limit is 32767 characters, and longer pastes would be cut to it. The
        // long paste tests rely on this raised limit.
        QCOMPARE(edit->maxLength(), std::numeric_limits<int>::max());
    }
    // The buttons show only pictures, so what they do is told through their accessible names,
    // checked in accessibleNames.
    for (const char *name : { "btn1", "btn2" })
        QCOMPARE(child<QPushButton>(name)->text(), QString());
}

void TestWindow::controlGeometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label1") << "Label1" << QRect(8, 16, 54, 18);
    QTest::newRow("Label2") << "Label2" << QRect(8, 48, 37, 18);
    QTest::newRow("edtGUIDx") << "edtGUIDx" << QRect(80, 16, 504, 23);
    QTest::newRow("edtGUID") << "edtGUID" << QRect(80, 48, 504, 23);
    // Each button stands in the row of the field it reads: btn1 at y 48 beside edtGUID, btn2 at y
    // 16 beside edtGUIDx.
    QTest::newRow("btn1") << "btn1" << QRect(592, 48, 27, 25);
    QTest::newRow("btn2") << "btn2" << QRect(592, 16, 27, 25);
}

void TestWindow::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget *w = form->findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
}

void TestWindow::frameIsFixedWithoutMaximiseOrHelp()
{
    QCOMPARE(form->size(), QSize(624, 94));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(form->minimumSize(), QSize(624, 94));
    QCOMPARE(form->maximumSize(), QSize(624, 94));
    QCOMPARE(form->pos(), QPoint(303, 147));
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
}

void TestWindow::tabOrderFollowsTheRows()
{
    // The first field stands at the end again, so the last step checks that Tab wraps round.
    const QList<QWidget *> order { edtGUIDx(), edtGUID(), child<QWidget>("btn1"),
        child<QWidget>("btn2"), edtGUIDx() };
    // Starts at 1 because the form opens with the focus already on order[0]. Each Tab goes to
    // whichever control has the focus now, so one wrong step makes the test stop there.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

void TestWindow::enterConvertsNothing()
{
    // A push button in a dialog is auto-default unless told otherwise, and Enter pressed in a
    // field would then click it.
    for (const char *name : { "btn1", "btn2" }) {
        QVERIFY(!child<QPushButton>(name)->isDefault());
        QVERIFY(!child<QPushButton>(name)->autoDefault());
    }
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys,
    // so both are tried.
    QTest::keyClick(edtGUIDx(), Qt::Key_Return);
    QTest::keyClick(edtGUID(), Qt::Key_Enter);
    // Either conversion would show here: btn1 would fill the upper field with sampleInternal, and
    // btn2 on the empty upper field would leave "----" in the lower one.
    QCOMPARE(edtGUIDx()->text(), QString());
    QCOMPARE(edtGUID()->text(), sampleGuid);
}

void TestWindow::convertsTypedText_data()
{
    // A row names the field typed into, the events sent to it and the button clicked, then gives
    // the texts expected in both fields afterwards.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QTestEventList>("typing");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");

    QTestEventList none;
    QTestEventList clear;
    // The lower field opens with the sample, so rows that type into it must empty it first. The
    // upper field opens empty and its rows type at once.
    clear.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    clear.addKeyClick(Qt::Key_Delete);
    QTestEventList upperCaseGuid = clear;
    upperCaseGuid.addKeyClicks(QStringLiteral("A8370030-4881-94CD-11D9-F4F79F2CC0E1"));
    QTestEventList shortGuid = clear;
    shortGuid.addKeyClicks(QStringLiteral("a8370030-48"));
    QTestEventList internal;
    internal.addKeyClicks(sampleInternal);
    QTestEventList upperCaseInternal;
    upperCaseInternal.addKeyClicks(QStringLiteral("11D9F4F79F2CC0E194CD4881A8370030"));

    QTest::newRow("up arrow on the sample")
        << "edtGUID" << none << "btn1" << sampleInternal << sampleGuid;
    // Every cut of an empty text is empty, but the four hyphens are still written. The opposite
    // direction writes no separators, so there an empty field gives an empty result.
    QTest::newRow("down arrow on the empty field")
        << "edtGUIDx" << none << "btn2" << QString() << QStringLiteral("----");
    QTest::newRow("up arrow on an emptied field")
        << "edtGUID" << clear << "btn1" << QString() << QString();
    QTest::newRow("upper case stays upper case")
        << "edtGUID" << upperCaseGuid << "btn1"
        << QStringLiteral("11D9F4F79F2CC0E194CD4881A8370030")
        << QStringLiteral("A8370030-4881-94CD-11D9-F4F79F2CC0E1");
    // Cuts past the end give what there is. In "a8370030-48" the first group is whole, the second
    // holds only "48" and the others are empty, so the result is "48" followed by "a8370030".
    QTest::newRow("short GUID") << "edtGUID" << shortGuid << "btn1" << QStringLiteral("48a8370030")
                                << QStringLiteral("a8370030-48");
    QTest::newRow("typed internal identifier")
        << "edtGUIDx" << internal << "btn2" << sampleInternal << sampleGuid;
    // Characters outside ASCII count as one each, and cross the library's UTF-8 boundary whole.
    QTestEventList cyrillicGuid = clear;
    // append hands the event over to the list, which deletes it.
    cyrillicGuid.append(new TypedText(QStringLiteral("жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя")));
    QTest::newRow("Cyrillic GUID")
        << "edtGUID" << cyrillicGuid << "btn1" << QStringLiteral("ююююяяяяяяяяяяяящщщщёёёёжжжжжжжж")
        << QStringLiteral("жжжжжжжж-ёёёё-щщщщ-юююю-яяяяяяяяяяяя");
    // Beyond U+FFFF: a surrogate pair in the field, four bytes in UTF-8, one character.
    const auto repeated = [](char32_t c, int n) {
        // fromUcs4 copies the characters, so the temporary string may go at the end of the
        // statement.
        return QString::fromUcs4(std::u32string(static_cast<std::size_t>(n), c).data(), n);
    };
    // The lengths 4, 12, 4, 4 and 8 are the groups of an internal identifier, each with its own
    // character so that a misplaced group shows. The 32 characters take 64 units in the field and
    // 128 bytes in UTF-8; a cut counted in units or bytes would fall in the wrong place.
    const QString q1 = repeated(U'\U0001F600', 4), q2 = repeated(U'\U0001F601', 12),
                  q3 = repeated(U'\U0001F602', 4), q4 = repeated(U'\U0001F603', 4),
                  q5 = repeated(U'\U0001F604', 8);
    QTestEventList wideInternal;
    wideInternal.append(new TypedText(q1 + q2 + q3 + q4 + q5));
    QTest::newRow("internal identifier beyond U+FFFF")
        << "edtGUIDx" << wideInternal << "btn2" << q1 + q2 + q3 + q4 + q5
        << q5 + "-" + q4 + "-" + q3 + "-" + q1 + "-" + q2;
    QTest::newRow("upper case internal identifier")
        << "edtGUIDx" << upperCaseInternal << "btn2"
        << QStringLiteral("11D9F4F79F2CC0E194CD4881A8370030")
        << QStringLiteral("A8370030-4881-94CD-11D9-F4F79F2CC0E1");
}

void TestWindow::convertsTypedText()
{
    QFETCH(QString, field);
    QFETCH(QTestEventList, typing);
    QFETCH(QString, button);
    QFETCH(QString, upper);
    QFETCH(QString, lower);

    QLineEdit *edit = form->findChild<QLineEdit *>(field);
    edit->setFocus();
    typing.simulate(edit);
    QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
    // Both fields are compared because a conversion must leave its source exactly as typed and
    // replace only the other text.
    QCOMPARE(edtGUIDx()->text(), upper);
    QCOMPARE(edtGUID()->text(), lower);
}

void TestWindow::clickingTwiceGivesTheSameText()
{
    auto *btn1 = child<QPushButton>("btn1");
    QTest::mouseClick(btn1, Qt::LeftButton);
    const QString first = edtGUIDx()->text();
    QTest::mouseClick(btn1, Qt::LeftButton);
    // The second click has to replace the earlier result, not add to it, and must not disturb the
    // source.
    QCOMPARE(edtGUIDx()->text(), first);
    QCOMPARE(edtGUID()->text(), sampleGuid);
}

void TestWindow::roundTripKeepsTheGuid()
{
    QTest::mouseClick(child<QPushButton>("btn1"), Qt::LeftButton);
    // Emptied so that the GUID found at the end can come only from converting the upper field
    // back, not from the text the form started with.
    edtGUID()->clear();
    QTest::mouseClick(child<QPushButton>("btn2"), Qt::LeftButton);
    QCOMPARE(edtGUID()->text(), sampleGuid);
}

void TestWindow::longPasteIsKeptWhole()
{
    // The filler follows the GUID without a break, giving 150,000 characters in all, well past
    // QLineEdit's default limit.
    const QString pasted = sampleGuid + QString(150'000 - sampleGuid.size(), QLatin1Char('f'));
    QApplication::clipboard()->setText(pasted);
    edtGUID()->setFocus();
    QTest::keyClick(edtGUID(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edtGUID(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edtGUID()->text().size(), pasted.size());
    QCOMPARE(edtGUID()->text(), pasted);

    QTest::mouseClick(child<QPushButton>("btn1"), Qt::LeftButton);
    // Only the first 36 characters are converted; the long tail has no effect on the result and
    // stays in the source field.
    QCOMPARE(edtGUIDx()->text(), sampleInternal);
    QCOMPARE(edtGUID()->text(), pasted);
}

void TestWindow::hugePasteIsKeptWholeAndConverts_data()
{
    // field receives the paste and button converts it. head is the identifier the pasted text
    // starts with, other the field that takes the result, and converted the text expected there.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("converted");
    QTest::newRow("GUID row, up arrow") << "edtGUID"
                                        << "btn1" << sampleGuid << "edtGUIDx" << sampleInternal;
    QTest::newRow("identifier row, down arrow")
        << "edtGUIDx"
        << "btn2" << sampleInternal << "edtGUID" << sampleGuid;
}

void TestWindow::hugePasteIsKeptWholeAndConverts()
{
    QFETCH(QString, field);
    QFETCH(QString, button);
    QFETCH(QString, head);
    QFETCH(QString, other);
    QFETCH(QString, converted);

    auto *edit = form->findChild<QLineEdit *>(field);
    const QString pasted = filled(head, hugeSize);
    QApplication::clipboard()->setText(pasted);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text().size(), hugeSize);
    // A failing QVERIFY prints only the expression, not the two huge texts.
    QVERIFY(edit->text() == pasted);

    QTest::mouseClick(form->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(form->findChild<QLineEdit *>(other)->text(), converted);
    QVERIFY(edit->text() == pasted);

    // Select all, copy and cut give the whole text; pasting it back gives it whole again.
    QApplication::clipboard()->clear();
    // The click on the button may have moved the focus, and the clipboard was emptied just before
    // so that the next match must come from this copy, not from the earlier paste.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text() == pasted);
    // Emptied again, since otherwise the text left by the copy would hide a cut that put nothing
    // on the clipboard.
    QApplication::clipboard()->clear();
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->text() == pasted);
    QCOMPARE(edit->text(), QString());
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(edit->text() == pasted);
}

void TestWindow::hugeTextPaintsOnlyWhatShows()
{
    // What a paint draws, recorded: QLineEdit's own paint draws its whole line, two bytes a
    // character; a field shows well under a hundred.
    auto recorded = [](QWidget *w) {
        // A QPicture keeps the drawing commands instead of pixels, and its size is the number of
        // bytes they take. Text drawn outside the visible part would therefore still be counted.
        QPicture picture;
        w->render(&picture);
        return picture.size();
    };
    edtGUID()->setText(filled(sampleGuid, hugeSize));
    edtGUID()->setFocus();
    for (const Qt::Key key : { Qt::Key_End, Qt::Key_Home }) {
        QTest::keyClick(edtGUID(), key);
        // The whole line would take about 20 MiB, so 16 KiB leaves ample room for the frame and
        // the visible text but none for the rest.
        QVERIFY2(recorded(edtGUID()) < 16 * 1024, qPrintable(QString::number(recorded(edtGUID()))));
    }
    // The selection now covers the whole text, and painting it must still be limited to the part
    // in view.
    QTest::keyClick(edtGUID(), Qt::Key_A, Qt::ControlModifier);
    QVERIFY(recorded(edtGUID()) < 16 * 1024);
}

// A field with a text too long for QLineEdit's own paint must look and take clicks as the same
// stretch of text does in QLineEdit itself: at the start of the text, and scrolled to its end.
// Scrolled, the stretch is laid out from a later character than QLineEdit's line, so its glyphs
// may sit up to a pixel apart from QLineEdit's: there, a click may land one character off.
void TestWindow::longTextLooksAndMapsClicksAsShortText_data()
{
    QTest::addColumn<bool>("atEnd");
    // Counted within the 200 characters both fields have in common, not within the long text. The
    // end rows select 150 to 180, near enough to the end to be in view there.
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::newRow("start") << false << 0 << 0;
    QTest::newRow("start, selection") << false << 5 << 20;
    QTest::newRow("end") << true << 0 << 0;
    QTest::newRow("end, selection") << true << 150 << 30;
}

void TestWindow::longTextLooksAndMapsClicksAsShortText()
{
    QFETCH(bool, atEnd);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);

    const QString shown = filled(QStringLiteral("x"), 200); // a few fields wide
    const QString filler = filled(QStringLiteral("y"), 3 * TLongLineEdit::kLongText);
    QLineEdit *reference = edtGUIDx();
    QLineEdit *field = edtGUID();
    child<QWidget>("btn1")->setFocus(); // no cursor in either field
    reference->setText(shown);
    field->setText(atEnd ? filler + shown : shown + filler);
    // Turns a position in the reference into one in the field. At the end the common stretch comes
    // after the filler, at the start it comes first and the two agree.
    const int offset = atEnd ? int(filler.size()) : 0;
    for (QLineEdit *edit : { reference, field }) {
        // QLineEdit settles its horizontal scroll while painting, so the cursor is moved and
        // painted before a selection moves it again. Without the first repaint the selection would
        // be scrolled to from an older view, and the two fields could show different stretches.
        atEnd ? edit->end(false) : edit->home(false);
        edit->repaint();
        if (selectionLength) {
            edit->setSelection((edit == field ? offset : 0) + selectionStart, selectionLength);
            edit->repaint();
        }
    }
    // At the start both fields lay out the text from the same character, so the pictures must
    // match exactly. At the end a pixel's difference is allowed, which rules out comparing whole
    // images.
    if (!atEnd)
        QCOMPARE(field->grab().toImage(), reference->grab().toImage());
    // Where an input method is told the cursor is.
    const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect cursorThere = reference->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QVERIFY2(std::abs(cursor.x() - cursorThere.x()) <= (atEnd ? 1 : 0),
        qPrintable(QStringLiteral("%1 %2").arg(cursor.x()).arg(cursorThere.x())));
    QCOMPARE(cursor.size(), cursorThere.size());
    QCOMPARE(cursor.y(), cursorThere.y());

    for (int x = 0; x < field->width(); x += 3) {
        const QPoint at(x, field->height() / 2);
        QTest::mouseClick(reference, Qt::LeftButton, {}, at);
        QTest::mouseClick(field, Qt::LeftButton, {}, at);
        // The difference once the filler is taken off: a field cursor at offset + 42 against a
        // reference cursor at 41 gives 1, which passes at the end and fails at the start.
        const int apart = field->cursorPosition() - offset - reference->cursorPosition();
        QVERIFY2(atEnd ? std::abs(apart) <= 1 : apart == 0, qPrintable(QString::number(x)));
    }
}

void TestWindow::longTextShrinkingUnderTheView()
{
    // The view was at the end of the text; the end goes, and the view follows the cursor back.
    QLineEdit *field = edtGUID();
    const QString text = filled(sampleGuid, 3 * TLongLineEdit::kLongText);
    field->setText(text);
    field->setFocus();
    field->repaint();
    const int kept = 2 * TLongLineEdit::kLongText;
    // Selects the last third of the text. setSelection leaves the cursor at the end of the
    // selection, so the repaint shows the end of the text, the very part that Delete then removes.
    field->setSelection(kept, int(text.size()) - kept);
    field->repaint();
    QTest::keyClick(field, Qt::Key_Delete);
    field->repaint();
    // A click near the right edge lands at the end of what remains only if the view has moved
    // back. The cursor position then tells where the view is without reading pixels.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 5, field->height() / 2));
    QCOMPARE(field->cursorPosition(), kept);
    QVERIFY(field->text() == text.left(kept));
}

// After a long text and others, a text pasted over them shows around the cursor as it would in a
// field that never held anything else: the view is never one left from an earlier text.
void TestWindow::longTextShowsTheCaretAfterEarlierTexts_data()
{
    // Keys pressed after the last paste; atEnd says at which end of the text the cursor must then
    // be.
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<bool>("atEnd");
    QTest::newRow("as pasted") << QList<Qt::Key> {} << true;
    QTest::newRow("End") << QList<Qt::Key> { Qt::Key_End } << true;
    QTest::newRow("Home") << QList<Qt::Key> { Qt::Key_Home } << false;
    QTest::newRow("Home, End") << QList<Qt::Key> { Qt::Key_Home, Qt::Key_End } << true;
}

void TestWindow::longTextShowsTheCaretAfterEarlierTexts()
{
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(bool, atEnd);

    QLineEdit *field = edtGUID();
    // Replaces the whole text as a user would and repaints at once, so that each text gets to set
    // the view before the next one arrives.
    auto paste = [&](const QString &text) {
        QApplication::clipboard()->setText(text);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        field->repaint();
    };
    paste(filled(sampleGuid, 150'000));
    paste(QStringLiteral("\r\n") + sampleGuid);
    QTest::mouseClick(child<QPushButton>("btn1"), Qt::LeftButton);
    // 12,303 characters whose ends look quite different: f's at the start, and at the end a wide
    // gap followed by "END". A view stuck in the gap would paint nothing, and one too far left
    // would put the ink elsewhere.
    const QString last = QString(12'000, QLatin1Char('f')) + QString(300, QLatin1Char(' '))
        + QStringLiteral("END");
    paste(last);
    for (const Qt::Key key : keys) {
        QTest::keyClick(field, key);
        field->repaint();
    }
    QCOMPARE(field->text(), last);
    QCOMPARE(field->cursorPosition(), atEnd ? last.size() : 0);

    // The same stretch in QLineEdit's own paint, without a cursor in either field.
    QLineEdit *reference = edtGUIDx();
    // Takes 303 characters from the end the cursor is at: the 300 blanks with "END", or 303 f's.
    reference->setText(atEnd ? last.right(303) : last.left(303));
    atEnd ? reference->end(false) : reference->home(false);
    child<QWidget>("btn2")->setFocus();
    const QList<int> shown = inkedColumns(field);
    const QList<int> wanted = inkedColumns(reference);
    QVERIFY(!wanted.isEmpty());
    QVERIFY2(!shown.isEmpty(), "nothing painted");
    // Laid out from another character than QLineEdit's line, glyphs may sit a pixel apart.
    QVERIFY2(std::abs(shown.first() - wanted.first()) <= 1
            && std::abs(shown.last() - wanted.last()) <= 1,
        qPrintable(QStringLiteral("ink from %1 to %2, QLineEdit's from %3 to %4")
                       .arg(shown.first())
                       .arg(shown.last())
                       .arg(wanted.first())
                       .arg(wanted.last())));
}

void TestWindow::longTextTakesADropWhereItFalls()
{
    QLineEdit *field = edtGUID();
    const QString text = filled(sampleGuid, 3 * TLongLineEdit::kLongText);
    field->setText(text); // the view at the end
    field->repaint();
    const QPoint at(field->width() / 3, field->height() / 2);
    QTest::mouseClick(field, Qt::LeftButton, {}, at);
    // The click finds the character position under the point, and the drop made at the same point
    // must insert there.
    const int position = field->cursorPosition();
    // Makes sure the view really is scrolled to the end; at the start of the text the test would
    // not touch the mapping of a scrolled view.
    QVERIFY(position > text.size() - 200);

    // To the field's own handler: QApplication::sendEvent does not pass on a drop made up here.
    QMimeData dragged;
    dragged.setText(QStringLiteral("dropped"));
    child<QWidget>("btn1")->setFocus();
    // A drag move goes first, as in a real drag, so the field has seen the drag before the drop
    // comes.
    QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    static_cast<QObject *>(field)->event(&move);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
    static_cast<QObject *>(field)->event(&drop);
    // The dropped text goes in between the two halves and replaces nothing.
    QVERIFY(field->text() == text.left(position) + dragged.text() + text.mid(position));
}

void TestWindow::longTextMouseSelection_data()
{
    // Presses at, drags to or shift-clicks at character positions of the field's text.
    QTest::addColumn<int>("press");
    // Here and in shiftClick, -1 leaves the step out.
    QTest::addColumn<int>("drag");
    QTest::addColumn<int>("shiftClick");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("selected");
    QTest::newRow("drag over the first GUID") << 0 << 36 << -1 << 1 << sampleGuid;
    QTest::newRow("drag backwards") << 36 << 0 << -1 << 1 << sampleGuid;
    QTest::newRow("shift-click") << 0 << -1 << 36 << 1 << sampleGuid;
    // Position 2 lies inside the first group, and the hyphen after it ends the word, so eight
    // characters are selected.
    QTest::newRow("double click takes the word") << 2 << -1 << -1 << 2 << "a8370030";
    // "all" is a marker, replaced by the field's whole text in the final check.
    QTest::newRow("triple click takes all") << 2 << -1 << -1 << 3 << "all";
}

void TestWindow::longTextMouseSelection()
{
    QFETCH(int, press);
    QFETCH(int, drag);
    QFETCH(int, shiftClick);
    QFETCH(int, clicks);
    QFETCH(QString, selected);

    const QString text = filled(sampleGuid, 3 * TLongLineEdit::kLongText);
    QLineEdit *field = edtGUID();
    field->setText(text);
    field->home(false);
    // Where each character starts, as QLineEdit itself places a short text.
    QLineEdit *reference = edtGUIDx();
    reference->setText(text.left(100));
    reference->home(false);
    // Clicks along the reference from the left and returns the first x that puts the cursor at
    // position. It works only for positions visible at the start of the text, and anything else
    // ends the program.
    auto xOf = [&](int position) {
        for (int x = 0; x < reference->width(); ++x) {
            QTest::mouseClick(reference, Qt::LeftButton, {}, QPoint(x, reference->height() / 2));
            if (reference->cursorPosition() == position)
                return x;
        }
        qFatal("no x for position %d", position);
    };
    const int y = field->height() / 2;
    // All the places are worked out before the first press, because xOf clicks in the other field
    // and would otherwise break up the drag or the series of clicks.
    const int pressX = xOf(press);
    const int dragX = drag < 0 ? 0 : xOf(drag);
    const int shiftX = shiftClick < 0 ? 0 : xOf(shiftClick);

    QTest::mousePress(field, Qt::LeftButton, {}, QPoint(pressX, y));
    if (drag >= 0)
        QTest::mouseMove(field, QPoint(dragX, y));
    // Released where the drag ended, or at the press when there was no drag, so that a plain press
    // selects nothing by itself.
    QTest::mouseRelease(field, Qt::LeftButton, {}, QPoint(drag >= 0 ? dragX : pressX, y));
    if (shiftClick >= 0)
        QTest::mouseClick(field, Qt::LeftButton, Qt::ShiftModifier, QPoint(shiftX, y));
    if (clicks >= 2)
        QTest::mouseDClick(field, Qt::LeftButton, {}, QPoint(pressX, y));
    // QLineEdit takes a click soon after a double click, at about the same point, as a triple
    // click and selects everything; the long text must behave the same way.
    if (clicks >= 3)
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(pressX, y));
    QVERIFY(field->selectedText() == (selected == "all" ? text : selected));
    QCOMPARE(field->text().size(), text.size());
}

void TestWindow::arrowImages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("pointsUp");
    QTest::newRow("btn1 up") << "btn1"
                             << ":/onecid/arrow_up.bmp" << true;
    QTest::newRow("btn2 down") << "btn2"
                               << ":/onecid/arrow_down.bmp" << false;
}

void TestWindow::arrowImages()
{
    QFETCH(QString, button);
    QFETCH(QString, file);
    QFETCH(bool, pointsUp);

    auto *btn = form->findChild<QPushButton *>(button);
    QCOMPARE(btn->iconSize(), QSize(22, 22));
    QVERIFY(!btn->icon().isNull());
    // With 22 by 22 as the only size, the pixmap asked for below comes out unscaled and can be
    // compared pixel for pixel.
    QCOMPARE(btn->icon().availableSizes(), QList<QSize>({ QSize(22, 22) }));

    const QImage image(file);
    QCOMPARE(image.size(), QSize(22, 22));
    QVERIFY(image.hasAlphaChannel());
    // The picture the button shows is that arrow's, pixel for pixel.
    const QImage shown
        = btn->icon().pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(22, 22));
    // QImage's comparison fails for images of different formats, so both are converted to the same
    // one.
    QCOMPARE(shown, image.convertToFormat(QImage::Format_ARGB32));
    for (const QPoint corner : { QPoint(0, 0), QPoint(21, 0), QPoint(0, 21), QPoint(21, 21) })
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    const QRgb centre = image.pixel(11, 11);
    QCOMPARE(qAlpha(centre), 255);
    QVERIFY(qGreen(centre) > qRed(centre) && qGreen(centre) > qBlue(centre));
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x) {
            // With no half-transparent pixels, the rows counted below take in all that is visible
            // of the arrow.
            const int alpha = qAlpha(image.pixel(x, y));
            QVERIFY2(alpha == 0 || alpha == 255, "alpha is binary");
        }

    // The two-pixel margin is transparent, and the widest row (the head's base) is near the tip.
    const QList<int> rows = opaquePerRow(image);
    QCOMPARE(rows[0] + rows[1] + rows[20] + rows[21], 0);
    // max_element gives the first of several equal rows. An index from 0 to 10 lies in the upper
    // half, which is expected for the arrow pointing up; the other must have its widest row at 11
    // or below.
    const int widest = int(std::max_element(rows.begin(), rows.end()) - rows.begin());
    QCOMPARE(widest < 11, pointsUp);
    QVERIFY(rows[widest] >= 16);
}

void TestWindow::windowIconIsTheFace()
{
    const QImage icon(QStringLiteral(":/onecid/mainicon-32.png"));
    QCOMPARE(icon.size(), QSize(32, 32));
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    // qRgb sets full opacity, so this checks that the pixel is opaque as well as white.
    QCOMPARE(icon.pixel(16, 8), qRgb(255, 255, 255));
    QCOMPARE(qAlpha(icon.pixel(10, 11)), 0); // centre of an eye ring
    QCOMPARE(icon.pixel(9, 11), qRgb(0, 0, 128));
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(form->windowIcon().availableSizes(), QList<QSize>({ QSize(32, 32) }));
}

void TestWindow::accessibleNames_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("upper field") << "edtGUIDx" << QAccessible::EditableText << "GUID 1C";
    QTest::newRow("lower field") << "edtGUID" << QAccessible::EditableText << "GUID";
    // The buttons have no text to take a name from, so these names must be given to them
    // separately.
    QTest::newRow("up arrow") << "btn1" << QAccessible::Button << "GUID to internal identifier";
    QTest::newRow("down arrow") << "btn2" << QAccessible::Button << "Internal identifier to GUID";
}

// What a screen reader is told, through the accessibility interface the platform bridge reads.
void TestWindow::accessibleNames()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);

    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form);
    QVERIFY(window);
    QAccessibleInterface *found = nullptr;
    // Goes through the interface's own children, so a control that exists as a widget but is not
    // exposed to a screen reader is reported as missing.
    for (int i = 0; i < window->childCount(); ++i)
        if (QAccessibleInterface *c = window->child(i); c && c->object()->objectName() == control)
            found = c;
    QVERIFY2(found, "a child of the window's interface");
    QCOMPARE(found->role(), role);
    QCOMPARE(found->text(QAccessible::Name), name);
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file, not in a header.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
