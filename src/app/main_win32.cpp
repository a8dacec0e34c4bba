#include "un_frm_main.h"

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    const INITCOMMONCONTROLSEX classes { sizeof classes, ICC_STANDARD_CLASSES };
    InitCommonControlsEx(&classes);
    // The window names its fields for screen readers through a COM object of the system.
    const HRESULT com = CoInitialize(nullptr);
    // The main window lives as long as the program; closing it ends the message loop.
    TForm1 Form1(instance);
    ShowWindow(Form1.Handle(), show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The dialog manager moves the focus with Tab and keeps Enter and Escape from the fields.
        if (!IsDialogMessageW(Form1.Handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (SUCCEEDED(com))
        CoUninitialize();
    return static_cast<int>(message.wParam);
}
