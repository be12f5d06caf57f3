#pragma once
// The two editing views: multi-line edit controls that answer the view messages a plugin
// sends (selection bytes and positions, code page) from their real text and selection, and a view
// on a thread of its own that never answers.

#include <windows.h>

#include <string>

#include "HostOptions.h"

constexpr UINT kSciGetCodePage = 2137;
constexpr UINT kSciGetSelText = 2161;
constexpr UINT kSciGetSelections = 2570;
constexpr UINT kSciGetSelectionNStart = 2585;
constexpr UINT kSciGetSelectionNEnd = 2587;

// Creates a view as a child of parent and makes it answer the view messages.
HWND CreateEditorView(HWND parent, int id, const wchar_t* name, const HostOptions& options);
// The view's selection as the bytes the plugin receives (no terminating NUL).
std::string SelectedBytes(HWND view, const HostOptions& options);
// Where the view's selection starts or ends, in bytes of its text.
size_t SelectionBytePosition(HWND view, const HostOptions& options, bool end);
// A window on a thread that stops pumping messages after creating it.
HWND CreateHungView();
