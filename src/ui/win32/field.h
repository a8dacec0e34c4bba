#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>

/// The first `limit` characters (UTF-16 units) of a window's text, or all of it.
std::wstring Text(HWND window, std::size_t limit = SIZE_MAX);

/// Makes an EDIT control one of the window's fields: no length limit, Ctrl+A selects the whole
/// text, a paste keeps the clipboard's text whole (line breaks included), and the field paints
/// only the characters in view, whole characters at a time.
void MakeField(HWND edit);
