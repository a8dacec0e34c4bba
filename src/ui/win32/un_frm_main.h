#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>
#include <oleacc.h>

/// The converter window: two rows, each an edit field with an arrow button that converts its
/// text into the other row's field. Plain Win32: one window class, its controls built from a table.
class TForm1 {
public:
    /// Creates the window and its controls; ShowWindow shows it, with the focus in edtGUIDx.
    explicit TForm1(HINSTANCE instance);
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    /// The top-level window, for ShowWindow and the message loop's IsDialogMessageW.
    HWND Handle() const { return handle; }

    /// Down arrow of the identifier row: internal identifier in edtGUIDx to GUID text in edtGUID.
    void btn1Click(HWND sender);
    /// Up arrow of the GUID row: GUID text in edtGUID to internal identifier in edtGUIDx.
    void btn2Click(HWND sender);

private:
    /// One child control as the window's description gives it: pixels in the client area.
    struct Control {
        HWND TForm1::*field;
        const wchar_t *className;
        int left, top, width, height;
        DWORD style;
        DWORD exStyle;
        /// The label's caption, the field's first text, or the image button's accessible name.
        const wchar_t *text;
        /// A field's accessible name.
        const wchar_t *name;
        /// Bitmap resource of an image button at 100 %; NAME_125, NAME_150 and NAME_200 are the
        /// same image at those scales.
        const wchar_t *image;
        /// Handler run by a click.
        void (TForm1::*onClick)(HWND sender);
    };
    /// The window's description: its children in creation order, which is also the tab order.
    /// Its pixels are at 96 dpi; the window scales them to its own.
    static const Control controls[6];

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    /// Pixels at 96 dpi at the window's dpi.
    int Scaled(int pixels) const;
    /// The size of the frame around the client area at the window's dpi.
    SIZE FrameSize() const;
    /// Gives the controls the font and the images of the window's dpi.
    void SetFontAndImages();
    void ReleaseImages();
    /// Lays the window out again at another dpi, in the frame the system suggests.
    void ChangeDpi(UINT newDpi, const RECT &suggested);

    HWND handle = nullptr;
    HWND btn1 = nullptr;
    HWND btn2 = nullptr;
    HWND edtGUIDx = nullptr;
    HWND edtGUID = nullptr;
    HWND Label1 = nullptr;
    HWND Label2 = nullptr;
    /// The control that had the focus when the window was last deactivated.
    HWND focused = nullptr;
    /// The image buttons' images, in the description's order, released with the window.
    HIMAGELIST images[2] = {};
    /// The dots per inch of the display the window is on.
    UINT dpi = USER_DEFAULT_SCREEN_DPI;
    /// The font made for a dpi the stock GUI font is not made for, released with the window.
    HFONT ownFont = nullptr;
    /// The accessible names' store, which clears them when the window is destroyed.
    IAccPropServices *propServices = nullptr;
};
