#include "field.h"

#include <algorithm>
#include <commctrl.h>
#include <string_view>
#include <usp10.h>

namespace {

// More characters than a field's view can show (it is 504 pixels wide at 96 dpi, and a character
// is at least a pixel wide at any scale the window takes).
const std::size_t kMostShown = 2048;
// Laid out before the first visible character, so that a character that the left edge cuts is
// still drawn whole, as the control draws it: more than a character and its marks take.
const std::size_t kBefore = 32;

// Whether a UTF-16 unit begins a character as shown: not the second half of a surrogate pair, not
// a combining mark that belongs to the character before it.
bool StartsCharacter(wchar_t unit)
{
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return false;
    WORD type = 0;
    return !GetStringTypeW(CT_CTYPE3, &unit, 1, &type) || !(type & C3_NONSPACING);
}

// Paints only the characters of a field that are in view, as the control would show them. The
// EDIT control itself lays out and draws its whole line on every repaint, which takes seconds for
// a text of megabytes (under Wine, after each focus change and keystroke). The text is shaped as
// the control shapes it (Uniscribe, with font fallback), so that a character beyond U+FFFF or a
// base with its combining marks is one glyph cluster, as wide as the control takes it to be.
void PaintField(HWND edit)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(edit, &paint);
    RECT client;
    GetClientRect(edit, &client);
    // The parent's answer sets the colours and gives the background, as for the control itself.
    FillRect(dc, &client,
        reinterpret_cast<HBRUSH>(SendMessageW(GetParent(edit), WM_CTLCOLOREDIT,
            reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit))));
    RECT format;
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
    const HGDIOBJ font
        = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    // A single-line field answers with its first visible character.
    const auto first = static_cast<std::size_t>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    const std::wstring text = Text(edit, first + kMostShown);
    if (first < text.size()) {
        std::size_t begin = first - std::min(first, kBefore);
        while (begin > 0 && !StartsCharacter(text[begin]))
            --begin;
        const std::wstring_view shown = std::wstring_view(text).substr(begin);
        const int length = static_cast<int>(shown.size());
        DWORD start = 0, end = 0;
        SendMessageW(
            edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // As the control does, the selection shows only while the field has the focus.
        if (GetFocus() != edit)
            start = end = 0;
        const auto from
            = static_cast<int>(std::clamp<std::size_t>(start, begin, text.size()) - begin);
        const auto to = static_cast<int>(std::clamp<std::size_t>(end, begin, text.size()) - begin);
        SCRIPT_STRING_ANALYSIS analysis = nullptr;
        if (ScriptStringAnalyse(dc, shown.data(), length, length * 3 / 2 + 16, -1,
                SSA_LINK | SSA_FALLBACK | SSA_GLYPHS, 0, nullptr, nullptr, nullptr, nullptr,
                nullptr, &analysis)
            == S_OK) {
            // The first visible character starts the formatting rectangle; asking the control
            // where it is would make it lay out the whole line.
            int offset = 0;
            ScriptStringCPtoX(analysis, static_cast<int>(first - begin), FALSE, &offset);
            ScriptStringOut(
                analysis, format.left - offset, format.top, 0, &format, from, to, FALSE);
            ScriptStringFree(&analysis);
        }
    }
    SelectObject(dc, font);
    EndPaint(edit, &paint);
}

// Replaces the selection with the clipboard's whole text: a single-line EDIT control keeps only
// what comes before the first line break, and nothing of a text that begins with one.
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

// Ctrl+A selects the whole text, which a plain EDIT control does not do everywhere by itself; a
// paste is kept whole; the text is painted a view at a time.
LRESULT CALLBACK FieldProc(
    HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    switch (message) {
    case WM_CHAR:
        if (wParam == 'A' - '@') { // the character that Ctrl+A types
            SendMessageW(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_PASTE:
        Paste(edit);
        return 0;
    case WM_PAINT:
        PaintField(edit);
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, FieldProc, id);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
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
    SetWindowSubclass(edit, FieldProc, 0, 0);
}
