// Looks at the converter windows from outside, as Spy++ or a screen reader would: prints, as
// JSON on standard output, each top-level window of class TForm1 with its frame, client area,
// focused control and whether it is the active one, and its child controls in Z-order (the dialog
// manager's tab order) with their geometry, styles, texts and their sizes in pixels, length limits
// and accessible names. Wine draws child controls inside the top-level X window, so the X server
// cannot show them.
//   probe_window.exe
//   probe_window.exe dpichanged DPI LEFT TOP RIGHT BOTTOM
//   probe_window.exe field TEXT [end|POSITION]
//   probe_window.exe caret CONTROL POSITION
// The second form first tells the one window that it has moved to a display of DPI, as Windows
// does, with the frame Windows would suggest there. The third shows a plain EDIT control of the
// window's fields' size and font, holding TEXT (its caret put at its end with "end", or at
// POSITION, and scrolled into view), in a window of its own captioned "onecid plain field",
// until its standard input ends. The fourth puts the caret of the one window's child CONTROL (an
// index in Z-order) at POSITION and scrolls it into view, as the third does.
#include <windows.h>
// The headers below windows.h need it first.
#include <commctrl.h>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <oleacc.h>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Json(const std::wstring &text)
{
    std::string out = "\"";
    const int size = WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
        nullptr, nullptr);
    for (const char c : utf8) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The text as the control itself gives it (GetWindowTextW does not ask a window of another
// process).
std::wstring Text(HWND window)
{
    std::wstring text(
        static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ClassName(HWND window)
{
    wchar_t name[256];
    return std::wstring(name, static_cast<std::size_t>(GetClassNameW(window, name, 256)));
}

// The name that Microsoft Active Accessibility gives the control to screen readers.
std::wstring AccessibleName(HWND window)
{
    IAccessible *accessible = nullptr;
    std::wstring name;
    if (AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
            reinterpret_cast<void **>(&accessible))
        != S_OK)
        return L"<no IAccessible>";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR value = nullptr;
    if (accessible->get_accName(self, &value) == S_OK && value) {
        name = value;
        SysFreeString(value);
    }
    accessible->Release();
    return name;
}

std::string Rect(int left, int top, int width, int height)
{
    char text[64];
    std::snprintf(text, sizeof text, "[%d, %d, %d, %d]", left, top, width, height);
    return text;
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// The size of text in the default GUI font and in the bold system font, the two a control can have:
// Wine does not answer WM_GETFONT from another process, so the test compares these with the text's
// pixels on the screen.
std::string Extents(const std::wstring &text)
{
    std::string json = "{";
    HDC screen = GetDC(nullptr);
    for (const auto &[name, font] :
        { std::pair { "gui", DEFAULT_GUI_FONT }, { "system", SYSTEM_FONT } }) {
        const HGDIOBJ old = SelectObject(screen, GetStockObject(font));
        SIZE size {};
        GetTextExtentPoint32W(screen, text.data(), static_cast<int>(text.size()), &size);
        SelectObject(screen, old);
        json += (json.size() > 1 ? ", \"" : "\"") + std::string(name) + "\": ["
            + std::to_string(size.cx) + ", " + std::to_string(size.cy) + "]";
    }
    ReleaseDC(nullptr, screen);
    return json + "}";
}

std::string Control(HWND parent, HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
    const std::wstring className = ClassName(control);
    const std::wstring text = Text(control);
    char handle[32];
    std::snprintf(handle, sizeof handle, "%lu",
        static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(control)));
    std::string json = "{\"class\": " + Json(className) + ", \"handle\": " + handle
        + ", \"rect\": " + Rect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top)
        + ", \"visible\": " + Bool(style & WS_VISIBLE) + ", \"tabstop\": "
        + Bool(style & WS_TABSTOP) + ", \"length\": " + std::to_string(text.size())
        + ", \"name\": " + Json(AccessibleName(control));
    if (lstrcmpiW(className.c_str(), L"Edit") == 0) {
        json += ", \"limit\": " + std::to_string(SendMessageW(control, EM_GETLIMITTEXT, 0, 0))
            + ", \"readonly\": " + Bool(style & ES_READONLY)
            + ", \"multiline\": " + Bool(style & ES_MULTILINE);
    }
    // Short texts only: a field may hold megabytes.
    if (text.size() <= 256)
        json += ", \"text\": " + Json(text) + ", \"extents\": " + Extents(text);
    if (lstrcmpiW(className.c_str(), L"Button") == 0) {
        const DWORD type = style & BS_TYPEMASK;
        json += ", \"push\": " + Bool(type == BS_PUSHBUTTON) + ", \"default\": "
            + Bool(type == BS_DEFPUSHBUTTON) + ", \"bitmap\": " + Bool(style & BS_BITMAP);
    }
    return json + "}";
}

std::string Window(HWND window)
{
    RECT frame;
    GetWindowRect(window, &frame);
    RECT client;
    GetClientRect(window, &client);
    POINT origin {};
    ClientToScreen(window, &origin);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    DWORD process = 0;
    GUITHREADINFO thread { sizeof thread, 0, {}, {}, {}, {}, {}, {}, {} };
    GetGUIThreadInfo(GetWindowThreadProcessId(window, &process), &thread);
    std::string controls;
    int focus = -1, index = 0;
    for (HWND child = GetWindow(window, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT), ++index) {
        if (!controls.empty())
            controls += ",\n    ";
        controls += Control(window, child);
        if (child == thread.hwndFocus)
            focus = index;
    }
    // The window's dpi, as Windows 10 1607 and newer tell it.
    using GetDpiForWindow = UINT WINAPI(HWND);
    const auto getDpi = reinterpret_cast<GetDpiForWindow *>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return "{\"caption\": " + Json(Text(window))
        + ", \"dpi\": " + std::to_string(getDpi ? getDpi(window) : 0) + ", \"frame\": "
        + Rect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top)
        + ", \"client\": " + Rect(origin.x, origin.y, client.right, client.bottom)
        + ", \"caption_bar\": " + Bool((style & WS_CAPTION) == WS_CAPTION) + ", \"sysmenu\": "
        + Bool(style & WS_SYSMENU) + ", \"minimize\": " + Bool(style & WS_MINIMIZEBOX)
        + ", \"maximize\": " + Bool(style & WS_MAXIMIZEBOX) + ", \"sizing\": "
        + Bool(style & WS_THICKFRAME) + ", \"focus\": " + std::to_string(focus) + ", \"active\": "
        + Bool(GetForegroundWindow() == window) + ",\n  \"controls\": [\n    " + controls + "]}";
}

BOOL CALLBACK Collect(HWND window, LPARAM windows)
{
    if (ClassName(window) == L"TForm1")
        reinterpret_cast<std::vector<HWND> *>(windows)->push_back(window);
    return TRUE;
}

} // namespace

// Sends WM_DPICHANGED as Windows does, its rectangle in the window's own process: a message from
// another process carries only the pointer.
bool SendDpiChanged(HWND window, int argc, wchar_t **argv)
{
    if (argc != 7)
        return false;
    const UINT dpi = static_cast<UINT>(std::wcstoul(argv[2], nullptr, 10));
    RECT rect;
    LONG *sides[] = { &rect.left, &rect.top, &rect.right, &rect.bottom };
    for (int i = 0; i < 4; ++i)
        *sides[i] = std::wcstol(argv[3 + i], nullptr, 10);
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, id);
    if (!process)
        return false;
    void *remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    const bool sent = remote && WriteProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    if (sent)
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return sent;
}

// The common controls 6, as the converter window's manifest asks for them.
void UseCommonControls6()
{
    wchar_t folder[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"onecid", 0, path);
    const char manifest[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0"><dependency>
<dependentAssembly><assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls"
version="6.0.0.0" processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
</dependentAssembly></dependency></assembly>)";
    const HANDLE file = CreateFileW(
        path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, manifest, sizeof manifest - 1, &written, nullptr);
    CloseHandle(file);
    ACTCTXW context {};
    context.cbSize = sizeof context;
    context.lpSource = path;
    const HANDLE activation = CreateActCtxW(&context);
    ULONG_PTR cookie = 0;
    if (activation != INVALID_HANDLE_VALUE)
        ActivateActCtx(activation, &cookie);
    DeleteFileW(path);
    const INITCOMMONCONTROLSEX classes { sizeof classes, ICC_STANDARD_CLASSES };
    InitCommonControlsEx(&classes);
}

DWORD WINAPI CloseAtEndOfInput(void *window)
{
    while (std::fgetc(stdin) != EOF) { }
    PostMessageW(static_cast<HWND>(window), WM_CLOSE, 0, 0);
    return 0;
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Puts an EDIT control's caret at a position (SIZE_MAX: the end) and scrolls it into view.
void PutCaret(HWND edit, std::size_t position)
{
    const auto length = static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0));
    const auto at = static_cast<WPARAM>(position < length ? position : length);
    SendMessageW(edit, EM_SETSEL, at, static_cast<LPARAM>(at));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

int ShowPlainField(const wchar_t *text, std::size_t caret)
{
    UseCommonControls6();
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"OnecidPlainField";
    RegisterClassExW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame { 0, 0, 520, 40 };
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"onecid plain field", style, 40,
        600, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
        windowClass.hInstance, nullptr);
    // The fields' place in their window, size, style and font at 96 dpi.
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, text,
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 8, 8, 504, 23, window, nullptr,
        windowClass.hInstance, nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(edit, text);
    if (caret)
        PutCaret(edit, caret);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    CreateThread(nullptr, 0, CloseAtEndOfInput, window, 0, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

int wmain(int argc, wchar_t **argv)
{
    if (argc >= 3 && std::wcscmp(argv[1], L"field") == 0)
        return ShowPlainField(argv[2],
            argc < 4                                ? 0
                : std::wcscmp(argv[3], L"end") == 0 ? SIZE_MAX
                                                    : std::wcstoul(argv[3], nullptr, 10));
    // Aware of the dpi as the window is, so that Wine gives the window's own pixels.
    SetProcessDPIAware();
    CoInitialize(nullptr);
    std::vector<HWND> windows;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&windows));
    if (argc == 4 && std::wcscmp(argv[1], L"caret") == 0) {
        HWND control = windows.size() == 1 ? GetWindow(windows[0], GW_CHILD) : nullptr;
        for (auto index = std::wcstoul(argv[2], nullptr, 10); control && index > 0; --index)
            control = GetWindow(control, GW_HWNDNEXT);
        if (!control) {
            std::fputs("no such control\n", stderr);
            return 1;
        }
        PutCaret(control, std::wcstoul(argv[3], nullptr, 10));
        return 0;
    }
    if (argc > 1 && std::wcscmp(argv[1], L"dpichanged") == 0
        && (windows.size() != 1 || !SendDpiChanged(windows[0], argc, argv))) {
        std::fputs("cannot send WM_DPICHANGED\n", stderr);
        return 1;
    }
    std::string json = "[";
    for (HWND window : windows)
        json += (json.size() > 1 ? ",\n " : "") + Window(window);
    std::fputs((json + "]\n").c_str(), stdout);
    CoUninitialize();
    return 0;
}
