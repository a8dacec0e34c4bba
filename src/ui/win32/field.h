#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>

/// The first `limit` characters (UTF-16 units) of a window's text, or all of it.
std::wstring Text(HWND window, std::size_t limit = SIZE_MAX);

/// Makes an EDIT control one of the window's fields: no length limit, Ctrl+A selects the whole
/// text, a paste keeps the clipboard's text whole (line breaks included) and is undone by Ctrl+Z,
/// and the field keeps its own view of a line of any length and paints only the characters in
/// it, whole characters at a time.
void MakeField(HWND edit);
