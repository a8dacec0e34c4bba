#include "un_frm_main.h"

#include "field.h"
#include "onecid/conversion.h"
#include "onecid/text.h"

#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <oleacc.h>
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
// The scales, in percent, that the arrow images come in (resources/make_images.py), ascending.
const int kImageScales[] = { 100, 125, 150, 200 };
// The GUI font's height in pixels at 96 dpi, as the stock default GUI font has it (8 points).
const int kFontHeight = -11;

// Functions of Windows 10 1607 and newer, looked up so that the program still starts on Windows 7
// and 8.1, where the manifest makes it aware of the one system dpi.
template <typename Function> Function *User32(const char *name)
{
    return reinterpret_cast<Function *>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT SystemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// The dpi of the monitor the window is on.
UINT WindowDpi(HWND window)
{
    static auto *const getDpiForWindow = User32<UINT WINAPI(HWND)>("GetDpiForWindow");
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    return dpi ? dpi : SystemDpi();
}

// The frame around a client area at a dpi: its caption and borders grow with the dpi too.
RECT FrameAround(RECT client, UINT dpi)
{
    static auto *const adjustForDpi
        = User32<BOOL WINAPI(RECT *, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&client, kStyle, FALSE, kExStyle, dpi))
        AdjustWindowRectEx(&client, kStyle, FALSE, kExStyle);
    return client;
}

// The image of the nearest scale, the larger of two as near (175 % takes 200 %): a bitmap is
// never stretched when it is drawn.
std::wstring ImageName(const wchar_t *image, UINT dpi)
{
    const int percent = MulDiv(static_cast<int>(dpi), 100, USER_DEFAULT_SCREEN_DPI);
    int scale = kImageScales[0];
    for (const int each : kImageScales)
        if (std::abs(each - percent) <= std::abs(scale - percent))
            scale = each;
    return scale == 100 ? image : std::wstring(image) + L"_" + std::to_wstring(scale);
}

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

// The whole text of `from`, converted, replaces the whole text of `to`; `from` stays as it is.
// The library takes UTF-8, so a character beyond U+FFFF (a UTF-16 surrogate pair) is one character.
void ConvertInto(HWND from, HWND to, std::size_t (*convert)(std::string_view, char *))
{
    char result[onecid::kMaxResultSize];
    const std::size_t size = convert(onecid::Utf16ToUtf8(Text(from)), result);
    SetWindowTextW(to, ToUtf16(std::string_view(result, size)).c_str());
}

} // namespace

const TForm1::Control TForm1::controls[] = {
    // field, class, left, top, width, height, style, extended style, text, accessible name,
    // image, click runs
    { &TForm1::Label1, WC_STATICW, 8, 16, 54, 18, SS_LEFT | SS_NOPREFIX, 0, L"GUID 1C", nullptr,
        nullptr, nullptr },
    { &TForm1::Label2, WC_STATICW, 8, 48, 37, 18, SS_LEFT | SS_NOPREFIX, 0, L"GUID ", nullptr,
        nullptr, nullptr },
    { &TForm1::edtGUIDx, WC_EDITW, 80, 16, 504, 23, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
        L"", L"GUID 1C", nullptr, nullptr },
    { &TForm1::edtGUID, WC_EDITW, 80, 48, 504, 23, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
        L"a8370030-4881-94cd-11d9-f4f79f2cc0e1", L"GUID", nullptr, nullptr },
    // An image button shows no caption: its text is the name that screen readers announce.
    { &TForm1::btn1, WC_BUTTONW, 592, 48, 27, 25, WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0,
        L"GUID to internal identifier", nullptr, L"ARROW_UP", &TForm1::btn2Click },
    { &TForm1::btn2, WC_BUTTONW, 592, 16, 27, 25, WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0,
        L"Internal identifier to GUID", nullptr, L"ARROW_DOWN", &TForm1::btn1Click },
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

    // The description's size is the client area; the window's place is that of its frame. Both,
    // in pixels at 96 dpi, grow with the dpi of the main display, where the window opens.
    dpi = SystemDpi();
    const SIZE frame = FrameSize();
    CreateWindowExW(kExStyle, kClassName, kCaption, kStyle, Scaled(kLeft), Scaled(kTop), frame.cx,
        frame.cy, nullptr, nullptr, instance, this);
}

TForm1::~TForm1()
{
    if (handle)
        DestroyWindow(handle);
    ReleaseImages();
    if (ownFont)
        DeleteObject(ownFont);
}

void TForm1::btn1Click(HWND)
{
    ConvertInto(edtGUIDx, edtGUID, onecid::InternalIdToGuid);
}

void TForm1::btn2Click(HWND)
{
    ConvertInto(edtGUID, edtGUIDx, onecid::GuidToInternalId);
}

int TForm1::Scaled(int pixels) const
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

SIZE TForm1::FrameSize() const
{
    const RECT frame = FrameAround({ 0, 0, Scaled(kClientWidth), Scaled(kClientHeight) }, dpi);
    return { frame.right - frame.left, frame.bottom - frame.top };
}

void TForm1::CreateControls()
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle, GWLP_HINSTANCE));
    // A window opened on another display than the main one takes that display's dpi.
    if (const UINT shown = WindowDpi(handle); shown != dpi) {
        dpi = shown;
        const SIZE frame = FrameSize();
        SetWindowPos(
            handle, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Screen readers name a field after the label before it in creation order, which would be the
    // wrong one here; the names are set on the fields themselves instead.
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
            IID_IAccPropServices, reinterpret_cast<void **>(&propServices))))
        propServices = nullptr;
    int id = kFirstControlId;
    for (const Control &control : controls) {
        HWND child = CreateWindowExW(control.exStyle, control.className, control.text,
            WS_CHILD | WS_VISIBLE | control.style, Scaled(control.left), Scaled(control.top),
            Scaled(control.width), Scaled(control.height), handle,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        this->*control.field = child;
        if (std::wstring_view(control.className) == WC_EDITW)
            MakeField(child);
        if (control.name && propServices)
            propServices->SetHwndPropStr(child, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                PROPID_ACC_NAME, control.name);
    }
    SetFontAndImages();
    focused = edtGUIDx;
}

void TForm1::SetFontAndImages()
{
    // The stock font where it has the size wanted (at 96 dpi: the window as it always was), else
    // the same font made at the size the dpi asks for.
    const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW font {};
    GetObjectW(stock, sizeof font, &font);
    const LONG height = Scaled(kFontHeight);
    HFONT made = nullptr;
    if (font.lfHeight != height) {
        font.lfHeight = height;
        font.lfWidth = 0;
        made = CreateFontIndirectW(&font);
    }
    ReleaseImages();
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(handle, GWLP_HINSTANCE));
    HIMAGELIST *image = images;
    for (const Control &control : controls) {
        HWND child = this->*control.field;
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(made ? made : stock), TRUE);
        if (!control.image || image == std::end(images))
            continue;
        // An image list of 32-bit images draws with their alpha channel, as a bitmap set with
        // BM_SETIMAGE is not drawn everywhere; BS_BITMAP keeps the caption from being shown.
        const auto bitmap = static_cast<HBITMAP>(LoadImageW(instance,
            ImageName(control.image, dpi).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP size {};
        GetObjectW(bitmap, sizeof size, &size);
        *image = ImageList_Create(size.bmWidth, size.bmHeight, ILC_COLOR32, 1, 0);
        ImageList_Add(*image, bitmap, nullptr);
        DeleteObject(bitmap);
        BUTTON_IMAGELIST list { *image++, {}, BUTTON_IMAGELIST_ALIGN_CENTER };
        SendMessageW(child, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
    }
    // The controls have let go of the font they had.
    if (ownFont)
        DeleteObject(ownFont);
    ownFont = made;
}

void TForm1::ReleaseImages()
{
    for (HIMAGELIST &image : images) {
        if (image)
            ImageList_Destroy(image);
        image = nullptr;
    }
}

void TForm1::ChangeDpi(UINT newDpi, const RECT &suggested)
{
    dpi = newDpi;
    for (const Control &control : controls)
        SetWindowPos(this->*control.field, nullptr, Scaled(control.left), Scaled(control.top),
            Scaled(control.width), Scaled(control.height), SWP_NOZORDER | SWP_NOACTIVATE);
    SetFontAndImages();
    SetWindowPos(handle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
        suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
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
    case WM_DPICHANGED:
        // Moved to a display of another scale: the system's rectangle keeps the window where the
        // user put it, at the new size.
        ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DESTROY:
        if (propServices) {
            for (const Control &control : controls)
                if (control.name)
                    propServices->ClearHwndProps(this->*control.field,
                        static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &PROPID_ACC_NAME, 1);
            propServices->Release();
            propServices = nullptr;
        }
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
