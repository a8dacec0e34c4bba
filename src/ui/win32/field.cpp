#include "field.h"

#include <algorithm>
#include <commctrl.h>
#include <string_view>
#include <usp10.h>
#include <vector>

namespace {

// How far past a window of text a cut looks for a place that keeps every character's order.
const std::size_t kReach = 65536;
// How far a cut looks for a place between two letters where the order cannot change.
const std::size_t kNear = 64;
// Pixels laid out beyond the view on either side, for the parts of glyphs that reach into it.
const int kOverhang = 16;

// What a field keeps beside the control. Its view starts where the field says, not where the
// control says: on a line of more than 32 767 pixels Wine's EDIT control keeps its positions in
// 16 bits and loses its own view (it reports negative first characters).
struct View {
    std::size_t first = 0; // the character at the left edge of the formatting rectangle
    std::size_t anchor = 0; // the selection's fixed end
    std::size_t caret = 0; // its moving end, where the text cursor is
    bool clicked = false; // while the control handles a mouse message by its own view
};

// Whether a UTF-16 unit begins a character as shown: not the second half of a surrogate pair, not
// a combining mark that belongs to the character before it.
bool StartsCharacter(wchar_t unit)
{
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return false;
    WORD type = 0;
    return !GetStringTypeW(CT_CTYPE3, &unit, 1, &type) || !(type & C3_NONSPACING);
}

// Whether a cut between the units before and after `at` leaves the order of every character as
// in the whole line: both are left-to-right letters, or the cut is an end of the text.
bool CutKeepsOrder(std::wstring_view text, std::size_t at)
{
    if (at == 0 || at >= text.size())
        return true;
    WORD types[2] {};
    return GetStringTypeW(CT_CTYPE2, text.data() + at - 1, 2, types) && types[0] == C2_LEFTTORIGHT
        && types[1] == C2_LEFTTORIGHT;
}

// Whether some unit of the text is right-to-left, or an explicit direction mark or embedding.
bool Reorders(std::wstring_view text)
{
    std::vector<WORD> types(text.size());
    GetStringTypeW(CT_CTYPE2, text.data(), static_cast<int>(text.size()), types.data());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t unit = text[i];
        if (types[i] == C2_RIGHTTOLEFT || types[i] == C2_ARABICNUMBER || unit == 0x061C
            || unit == 0x200F || (unit >= 0x202A && unit <= 0x202E)
            || (unit >= 0x2066 && unit <= 0x2069))
            return true;
    }
    return false;
}

// The characters of a field's text around a position, shaped and ordered as the control shapes
// its whole line (Uniscribe, with font fallback): a character beyond U+FFFF or a base with its
// marks is one cluster, a right-to-left run is laid out whole. Positions are measured as the
// control measures them: the leading edge of a character, the start of the text at 0.
class Layout {
public:
    // At least `before` pixels of characters before `at` and `after` pixels from it on, or up
    // to the text's ends; measured, since a character may be of any width, zero included.
    Layout(HDC dc, std::wstring_view text, std::size_t at, int before, int after)
        : text_(text)
    {
        at = std::min(at, text.size());
        std::size_t back = 64, ahead = 64;
        for (;;) {
            begin = at - std::min(at, back);
            end = std::min(text.size(), at + ahead);
            Cut();
            if (!Analyse(dc)) {
                // Wine refuses some cuts that it takes whole (a letter and hundreds of zero-width
                // spaces): take more of the text.
                analysis_ = nullptr;
                if (begin == 0 && end == text.size())
                    return;
                back *= 2;
                ahead *= 2;
                continue;
            }
            std::vector<int> widths(end - begin);
            ScriptStringGetLogicalWidths(analysis_, widths.data());
            const auto middle = widths.begin() + static_cast<std::ptrdiff_t>(at - begin);
            const bool enoughBefore = begin == 0 || Sum(widths.begin(), middle) >= before;
            const bool enoughAfter = end == text.size() || Sum(middle, widths.end()) >= after;
            if (enoughBefore && enoughAfter)
                return;
            ScriptStringFree(&analysis_);
            back *= enoughBefore ? 1 : 2;
            ahead *= enoughAfter ? 1 : 2;
        }
    }
    Layout(const Layout &) = delete;
    Layout &operator=(const Layout &) = delete;
    ~Layout()
    {
        if (analysis_)
            ScriptStringFree(&analysis_);
    }

    bool Holds(std::size_t position) const { return position >= begin && position <= end; }

    // The place of a position (within the layout), in pixels from the layout's left.
    int X(std::size_t position) const
    {
        if (position == 0 || !analysis_)
            return 0;
        if (position >= text_.size() || position >= end)
            return ScriptString_pSize(analysis_)->cx;
        int x = 0;
        ScriptStringCPtoX(analysis_, static_cast<int>(position - begin), FALSE, &x);
        return x;
    }

    // The caret position nearest to x pixels from the layout's left.
    std::size_t At(int x) const
    {
        if (!analysis_)
            return begin;
        int index = 0, trailing = 0;
        ScriptStringXtoCP(analysis_, x, &index, &trailing);
        std::size_t position
            = begin + std::clamp<std::size_t>(index < 0 ? 0 : index + trailing, 0, end - begin);
        while (position > begin && position < end && !StartsCharacter(text_[position]))
            --position;
        return position;
    }

    void Draw(int x, int y, const RECT &clip, std::size_t from, std::size_t to) const
    {
        if (!analysis_)
            return;
        const auto local
            = [&](std::size_t at) { return static_cast<int>(std::clamp(at, begin, end) - begin); };
        ScriptStringOut(analysis_, x, y, 0, &clip, local(from), local(to), FALSE);
    }

    std::size_t begin = 0, end = 0;

private:
    static int Sum(std::vector<int>::const_iterator from, std::vector<int>::const_iterator to)
    {
        int sum = 0;
        for (; from != to; ++from)
            sum += *from;
        return sum;
    }

    // Moves the ends out to whole characters, and where the text between them has characters
    // that change the order of others, out to cuts that keep the whole line's order.
    void Cut()
    {
        while (begin > 0 && !StartsCharacter(text_[begin]))
            --begin;
        while (end < text_.size() && !StartsCharacter(text_[end]))
            ++end;
        // Between two left-to-right letters a cut also leaves each cluster whole (a conjunct, a
        // base and its marks); where the order may change it must be found however far.
        const std::size_t reach = Reorders(text_.substr(begin, end - begin)) ? kReach : kNear;
        std::size_t from = begin, to = end;
        for (std::size_t step = 0; step < reach && !CutKeepsOrder(text_, from); ++step)
            --from;
        for (std::size_t step = 0; step < reach && !CutKeepsOrder(text_, to); ++step)
            ++to;
        if (reach == kReach || CutKeepsOrder(text_, from))
            begin = from;
        if (reach == kReach || CutKeepsOrder(text_, to))
            end = to;
        while (begin > 0 && !StartsCharacter(text_[begin]))
            --begin;
        while (end < text_.size() && !StartsCharacter(text_[end]))
            ++end;
    }

    bool Analyse(HDC dc)
    {
        const int length = static_cast<int>(end - begin);
        return length > 0
            && ScriptStringAnalyse(dc, text_.data() + begin, length, length * 3 / 2 + 16, -1,
                   SSA_LINK | SSA_FALLBACK | SSA_GLYPHS, 0, nullptr, nullptr, nullptr, nullptr,
                   nullptr, &analysis_)
            == S_OK;
    }

    std::wstring_view text_;
    SCRIPT_STRING_ANALYSIS analysis_ = nullptr;
};

// A device context of the field with its font selected, for laying out its text.
class FieldDc {
public:
    explicit FieldDc(HWND edit, HDC dc = nullptr)
        : edit_(edit)
        , dc_(dc ? dc : GetDC(edit))
        , own_(!dc)
        , font_(SelectObject(dc_, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0))))
    {
    }
    FieldDc(const FieldDc &) = delete;
    FieldDc &operator=(const FieldDc &) = delete;
    ~FieldDc()
    {
        SelectObject(dc_, font_);
        if (own_)
            ReleaseDC(edit_, dc_);
    }
    operator HDC() const { return dc_; }

private:
    HWND edit_;
    HDC dc_;
    bool own_;
    HGDIOBJ font_;
};

RECT FormatRect(HWND edit)
{
    RECT format;
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return format;
}

// Brings the caret into view as the control does for its own view (a caret that has left it is
// put a third of the width inside, but not so far that the text's end leaves the right edge),
// and shows a text that fits whole from its start. Places the text cursor at the caret.
void Follow(HWND edit, View &view)
{
    const std::wstring text = Text(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (start == end)
        view.anchor = view.caret = start;
    else if (start == view.anchor)
        view.caret = end;
    else if (end == view.anchor)
        view.caret = start;
    else
        view.anchor = start, view.caret = end;
    const RECT format = FormatRect(edit);
    const int width = format.right - format.left;
    const FieldDc dc(edit);
    const Layout around(dc, text, view.caret, width + kOverhang, width + kOverhang);
    const std::size_t caret = view.caret;
    std::size_t first = std::min(view.first, text.size());
    // The caret's place in the view, had it the view's first character at the left edge.
    const auto x = [&](std::size_t from) { return around.X(caret) - around.X(from); };
    if (first > 0 && (around.Holds(first) ? x(first) < 0 : first > caret)) {
        // Left of the view (or right of it inside a right-to-left run): back one character at a
        // time, as the control goes, from the nearest place that the layout holds.
        first = std::min(first, around.end + 1);
        do
            --first;
        while (first > 0 && (!around.Holds(first) || x(first) < width / 3));
    } else if (around.Holds(first) ? x(first) > width : first < caret) {
        const bool endHeld = around.end == text.size();
        if (first < around.begin)
            first = around.begin - 1;
        do
            ++first;
        while (first < caret && x(first) > width - width / 3
            && !(endHeld && around.X(text.size()) - around.X(first) <= width));
    }
    if (around.begin == 0 && around.end == text.size()
        && around.X(text.size()) - around.X(0) <= width)
        first = 0;
    view.first = first;
    if (GetFocus() == edit) {
        const int left = format.left;
        SetCaretPos(around.Holds(first) ? left + x(first)
                : caret < first         ? left - width
                                        : left + 2 * width,
            format.top);
    }
}

// Paints only the characters of a field that are in view, as the control would show them. The
// EDIT control itself lays out and draws its whole line on every repaint, which takes seconds for
// a text of megabytes (under Wine, after each focus change and keystroke).
void PaintField(HWND edit, const View &view)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(edit, &paint);
    RECT client;
    GetClientRect(edit, &client);
    // The parent's answer sets the colours and gives the background, as for the control itself.
    FillRect(dc, &client,
        reinterpret_cast<HBRUSH>(SendMessageW(GetParent(edit), WM_CTLCOLOREDIT,
            reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit))));
    const RECT format = FormatRect(edit);
    IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
    const std::wstring text = Text(edit);
    if (!text.empty()) {
        const FieldDc fieldDc(edit, dc);
        const std::size_t first = std::min(view.first, text.size());
        const Layout shown(fieldDc, text, first, kOverhang, format.right - format.left + kOverhang);
        DWORD start = 0, end = 0;
        SendMessageW(
            edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // As the control does, the selection shows only while the field has the focus.
        if (GetFocus() != edit)
            start = end = 0;
        shown.Draw(format.left - shown.X(first), format.top, format, start, end);
    }
    EndPaint(edit, &paint);
}

// The position under a point of the field's client area, in the field's own view.
std::size_t PositionAt(HWND edit, const View &view, int x)
{
    const std::wstring text = Text(edit);
    const RECT format = FormatRect(edit);
    const int width = format.right - format.left;
    const FieldDc dc(edit);
    const std::size_t first = std::min(view.first, text.size());
    const Layout shown(dc, text, first, width + kOverhang, width + kOverhang);
    return shown.At(x - format.left + shown.X(first));
}

// Replaces the selection with the clipboard's whole text, as one step that Ctrl+Z undoes: a
// single-line EDIT control keeps only what comes before the first line break, and nothing of a
// text that begins with one.
void Paste(HWND edit)
{
    if (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY || !OpenClipboard(edit))
        return;
    std::wstring text;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *units = static_cast<const wchar_t *>(GlobalLock(data))) {
            const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
            text.assign(units, std::find(units, units + most, L'\0'));
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (found)
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Whether the control may have moved its caret or changed its text on the message.
bool Moves(HWND edit, UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_SETTEXT:
    case WM_SETFONT:
    case WM_SIZE:
    case WM_SETFOCUS:
    case EM_SCROLLCARET:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return true;
    case WM_MOUSEMOVE:
    case WM_TIMER: // the control's timer while the mouse drags a selection
        return GetCapture() == edit;
    default:
        return false;
    }
}

// Ctrl+A selects the whole text, which a plain EDIT control does not do everywhere by itself; a
// paste is kept whole; the view is the field's own, and only it is painted.
LRESULT CALLBACK FieldProc(
    HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data)
{
    View &view = *reinterpret_cast<View *>(data);
    switch (message) {
    case WM_CHAR:
        if (wParam == 'A' - '@') { // the character that Ctrl+A types
            SendMessageW(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case EM_SETSEL:
        if (static_cast<int>(wParam) >= 0) {
            const auto length
                = static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
            view.anchor = std::min(static_cast<std::size_t>(wParam), length);
        }
        break;
    case WM_PASTE:
        Paste(edit);
        Follow(edit, view);
        return 0;
    case WM_PAINT:
        PaintField(edit, view);
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return static_cast<LRESULT>(view.first);
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, FieldProc, id);
        delete &view;
        return DefSubclassProc(edit, message, wParam, lParam);
    }
    // Where the mouse points in the view shown, before the control moves its caret (and focus
    // with it, which has the field follow that caret).
    const bool mouse = message == WM_LBUTTONDOWN
        || ((message == WM_MOUSEMOVE || message == WM_TIMER) && GetCapture() == edit);
    std::size_t at = 0, from = 0;
    if (mouse) {
        POINT cursor { static_cast<short>(LOWORD(lParam)), 0 };
        if (message == WM_TIMER) {
            GetCursorPos(&cursor);
            ScreenToClient(edit, &cursor);
        }
        at = PositionAt(edit, view, cursor.x);
        from = message == WM_LBUTTONDOWN && !(wParam & MK_SHIFT) ? at : view.anchor;
    }
    // Sent by the control to itself while it handles the mouse (the focus it takes): the field
    // follows once that is done, to the caret where the field puts it.
    const bool withinMouse = view.clicked;
    view.clicked = withinMouse || mouse;
    const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
    view.clicked = withinMouse;
    if (!withinMouse && (message == EM_SETSEL || Moves(edit, message))) {
        // The control placed the mouse's selection by its own view: by the field's it may be
        // elsewhere.
        if (mouse && GetCapture() == edit) {
            DWORD start = 0, end = 0;
            SendMessageW(
                edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            // Setting it again would have the control scroll its own view once more.
            if (start != std::min(from, at) || end != std::max(from, at))
                SendMessageW(edit, EM_SETSEL, from, static_cast<LPARAM>(at));
        }
        Follow(edit, view);
        InvalidateRect(edit, nullptr, FALSE);
    }
    return result;
}

} // namespace

std::wstring Text(HWND window, std::size_t limit)
{
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(std::min(length, limit) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

void MakeField(HWND edit)
{
    // No length limit: by default an EDIT control stops taking text at 32 767 characters.
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(edit, FieldProc, 0, reinterpret_cast<DWORD_PTR>(new View));
}
