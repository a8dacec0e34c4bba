#include "un_frm_main.h"

#include "onecid/conversion.h"
#include "onecid/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace {

const wchar_t kClassName[] = L"TForm1";
const wchar_t kCaption[] = L"Конвертация GUID во внутренний идентификатор 1C 8.0";
// The window: a fixed frame with caption, system menu, minimise and close; no maximise, no sizing.
const DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
const DWORD kExStyle = 0;
const int kLeft = 303, kTop = 147, kClientWidth = 624, kClientHeight = 94;
// Control ids are the description's indexes from here on, clear of IDOK and IDCANCEL, which the
// dialog manager sends for Enter and Escape.
const int kFirstControlId = 100;
// More characters than a field's view can show (it is 504 pixels wide).
const std::size_t kMostShown = 1024;
// The arrow images are square.
const int kImageSize = 22;

std::wstring ToUtf16(std::string_view text)
{
    std::wstring wide;
    if (text.empty())
        return wide;
    const int size
        = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    wide.resize(static_cast<std::size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// The first `limit` characters of a window's text, or all of it.
std::wstring Text(HWND window, std::size_t limit = SIZE_MAX)
{
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::wstring text(std::min(length, limit) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

// The whole text of `from`, converted, replaces the whole text of `to`; `from` stays as it is.
// The library takes UTF-8, so a character beyond U+FFFF (a UTF-16 surrogate pair) is one character.
void ConvertInto(HWND from, HWND to, std::size_t (*convert)(std::string_view, char *))
{
    char result[onecid::kMaxResultSize];
    const std::size_t size = convert(onecid::Utf16ToUtf8(Text(from)), result);
    SetWindowTextW(to, ToUtf16(std::string_view(result, size)).c_str());
}

// Draws a run of text at x, highlighted or not; returns the x where the next run starts.
int DrawRun(HDC dc, int x, int y, std::wstring_view run, bool highlighted)
{
    if (run.empty())
        return x;
    const COLORREF text = GetTextColor(dc), background = GetBkColor(dc);
    const int mode = GetBkMode(dc);
    if (highlighted) {
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
        SetBkMode(dc, OPAQUE);
    }
    TextOutW(dc, x, y, run.data(), static_cast<int>(run.size()));
    SIZE size {};
    GetTextExtentPoint32W(dc, run.data(), static_cast<int>(run.size()), &size);
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    SetBkMode(dc, mode);
    return x + size.cx;
}

// Paints only the characters of a field that are in view, as the control would show them. The
// EDIT control itself lays out and draws its whole line on every repaint, which takes seconds for
// a text of megabytes (under Wine, after each focus change and keystroke).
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
        DWORD start = 0, end = 0;
        SendMessageW(
            edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // As the control does, the selection shows only while the field has the focus.
        if (GetFocus() != edit)
            start = end = 0;
        const std::wstring_view shown = std::wstring_view(text).substr(first);
        const std::size_t from = std::clamp<std::size_t>(start, first, text.size()) - first;
        const std::size_t to = std::clamp<std::size_t>(end, first, text.size()) - first;
        // The first visible character starts the formatting rectangle; asking the control where it
        // is would make it lay out the whole line.
        const int y = format.top;
        int x = DrawRun(dc, format.left, y, shown.substr(0, from), false);
        x = DrawRun(dc, x, y, shown.substr(from, to - from), true);
        DrawRun(dc, x, y, shown.substr(to), false);
    }
    SelectObject(dc, font);
    EndPaint(edit, &paint);
}

// Ctrl+A selects the whole text, which a plain EDIT control does not do everywhere by itself; the
// text is painted a view at a time.
LRESULT CALLBACK EditProc(
    HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    switch (message) {
    case WM_CHAR:
        if (wParam == 'A' - '@') { // the character that Ctrl+A types
            SendMessageW(edit, EM_SETSEL, 0, -1);
            return 0;
        }
        break;
    case WM_PAINT:
        PaintField(edit);
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(edit, EditProc, id);
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

} // namespace

const TForm1::Control TForm1::controls[] = {
    // field, class, left, top, width, height, style, extended style, text, image, click runs
    { &TForm1::Label1, WC_STATICW, 8, 16, 54, 18, SS_LEFT | SS_NOPREFIX, 0, L"GUID 1C", nullptr,
        nullptr },
    { &TForm1::Label2, WC_STATICW, 8, 48, 37, 18, SS_LEFT | SS_NOPREFIX, 0, L"GUID ", nullptr,
        nullptr },
    { &TForm1::edtGUIDx, WC_EDITW, 80, 16, 504, 23, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
        L"", nullptr, nullptr },
    { &TForm1::edtGUID, WC_EDITW, 80, 48, 504, 23, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
        L"a8370030-4881-94cd-11d9-f4f79f2cc0e1", nullptr, nullptr },
    // An image button shows no caption: its text is the name that screen readers announce.
    { &TForm1::btn1, WC_BUTTONW, 592, 48, 27, 25, WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0,
        L"GUID to internal identifier", L"ARROW_UP", &TForm1::btn2Click },
    { &TForm1::btn2, WC_BUTTONW, 592, 16, 27, 25, WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0,
        L"Internal identifier to GUID", L"ARROW_DOWN", &TForm1::btn1Click },
};

TForm1::TForm1(HINSTANCE instance)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);

    // The description's size is the client area; the window's place is that of its frame.
    RECT frame { 0, 0, kClientWidth, kClientHeight };
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    CreateWindowExW(kExStyle, kClassName, kCaption, kStyle, kLeft, kTop, frame.right - frame.left,
        frame.bottom - frame.top, nullptr, nullptr, instance, this);
}

TForm1::~TForm1()
{
    if (handle)
        DestroyWindow(handle);
    for (HIMAGELIST image : images)
        ImageList_Destroy(image);
}

void TForm1::btn1Click(HWND)
{
    ConvertInto(edtGUIDx, edtGUID, onecid::InternalIdToGuid);
}

void TForm1::btn2Click(HWND)
{
    ConvertInto(edtGUID, edtGUIDx, onecid::GuidToInternalId);
}

void TForm1::CreateControls()
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle, GWLP_HINSTANCE));
    const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
    HIMAGELIST *image = images;
    int id = kFirstControlId;
    for (const Control &control : controls) {
        HWND child = CreateWindowExW(control.exStyle, control.className, control.text,
            WS_CHILD | WS_VISIBLE | control.style, control.left, control.top, control.width,
            control.height, handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance,
            nullptr);
        this->*control.field = child;
        SendMessageW(child, WM_SETFONT, font, FALSE);
        if (std::wstring_view(control.className) == WC_EDITW) {
            // No length limit: by default an EDIT control stops taking text at 32 767 characters.
            SendMessageW(child, EM_SETLIMITTEXT, 0, 0);
            SetWindowSubclass(child, EditProc, 0, 0);
        }
        if (control.image && image != std::end(images)) {
            // An image list of 32-bit images draws with their alpha channel, as a bitmap set with
            // BM_SETIMAGE is not drawn everywhere; BS_BITMAP keeps the caption from being shown.
            *image = ImageList_Create(kImageSize, kImageSize, ILC_COLOR32, 1, 0);
            const auto bitmap = static_cast<HBITMAP>(
                LoadImageW(instance, control.image, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
            ImageList_Add(*image, bitmap, nullptr);
            DeleteObject(bitmap);
            BUTTON_IMAGELIST list { *image++, {}, BUTTON_IMAGELIST_ALIGN_CENTER };
            SendMessageW(child, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
        }
    }
    focused = edtGUIDx;
}

LRESULT CALLBACK TForm1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form
            = static_cast<TForm1 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->OnMessage(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TForm1::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateControls();
        return 0;
    case WM_COMMAND: {
        const int index = LOWORD(wParam) - kFirstControlId;
        if (HIWORD(wParam) == BN_CLICKED && lParam && index >= 0
            && index < static_cast<int>(std::size(controls)) && controls[index].onClick)
            (this->*controls[index].onClick)(reinterpret_cast<HWND>(lParam));
        return 0;
    }
    case WM_ACTIVATE:
        // Keep the focus on the control that had it, as a dialog does, not on the window itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND control = GetFocus(); control && IsChild(handle, control))
                focused = control;
        } else if (focused) {
            SetFocus(focused);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        HWND window = handle;
        handle = nullptr;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}
