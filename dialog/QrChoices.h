#pragma once
// Every choice the QR dialog offers, as one value: what the controls write into when the user
// changes them, and what everything else reads: the generator's input, the preview's drawing,
// the output options, the settings file, the preview window and the plugin command. Each
// default and each range is written here once, with the lists the choices are made from.

#include <windows.h>

#include <array>
#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "ColorBox.h"
#include "DrawQRCode.h"
#include "EncoderRegistry.h"
#include "QROutput.h"

// The numbers a choice may take; anything outside is never taken.
struct TChoiceRange {
    int Min, Max;
    constexpr bool Holds(int value) const { return value >= Min && value <= Max; }
};
inline constexpr TChoiceRange kQuietZoneRange{0, 100};
inline constexpr TChoiceRange kCornerThicknessRange{0, 100};
inline constexpr TChoiceRange kDotSizeRange{1, 100};
inline constexpr TChoiceRange kAnyNumber{INT_MIN, INT_MAX};

// The drawing-mode list: each entry a drawing kind, proportional or stretched to the area.
struct TDrawingModeEntry {
    std::u16string_view Name;
    TQRDrawMode Kind;
    bool Proportional;
};
// The settings file keeps an entry's position: a new one goes at the end.
extern const std::span<const TDrawingModeEntry> kDrawingModes;
// The error-correction level list, L to H.
extern const std::array<std::u16string_view, 4> kLevelNames;
// The entries of the encoding and the level lists.
inline constexpr TChoiceRange kEncodingRange{0, static_cast<int>(kEncodingCount) - 1};
inline constexpr TChoiceRange kLevelRange{
    0, static_cast<int>(std::tuple_size_v<decltype(kLevelNames)>) - 1};

struct TQrChoices {
    int Encoding = 0;  // a TQREncoding, the entry of kEncodings
    int QuietZone = 4;
    int ErrorCorrectionLevel = 0;
    TQRDrawMode DrawingKind = qdmBitmap;
    bool Proportional = true;
    int CornerThickness = 0;
    COLORREF Background = RGB(255, 255, 255);
    COLORREF Foreground = RGB(0, 0, 0);
    TCustomColors BackgroundCustomColors{};
    TCustomColors ForegroundCustomColors{};
    int DotSize = 10;
    // The folder the save dialog showed last; empty for the system's choice.
    std::u16string SaveFolder;
    // The save dialog's file type, numbered from 1 (see SaveFormats).
    int SaveFilterIndex = 1;
    // The preview window's size in pixels (its frame, not maximized); 0 x 0 as designed.
    int PreviewWidth = 0;
    int PreviewHeight = 0;
    // Where its frame's top-left corner was, on the screen; kNoPlace: over the QR dialog.
    static constexpr int kNoPlace = INT_MIN;
    int PreviewLeft = kNoPlace;
    int PreviewTop = kNoPlace;
    bool PreviewMaximized = false;

    // The drawing-mode list's entry for the kind and proportional.
    int DrawingMode() const;
    // Takes an entry's kind and proportional, and the save type proposed for that kind, as a
    // choice in the list does; an index that is no entry changes nothing.
    void SetDrawingMode(int entry);
    // What saving and copying draw with.
    TQROutputOptions OutputOptions() const;

    bool operator==(const TQrChoices&) const = default;
};
