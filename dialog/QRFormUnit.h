#pragma once
// The QR dialog: encodes the text it is given with the chosen encoding, quiet zone and
// error-correction level, and shows the symbol at once in the chosen drawing mode, corner
// thickness and colours, with its size in modules, the text actually encoded and a warning
// when the symbol would be hard to read. It starts from the layout's defaults or from the
// choices it is given to restore, and hands its choices back for the next opening.

#include <memory>
#include <string>

#include "ColorBox.h"
#include "ComboBox.h"
#include "NppForms.h"
#include "PageControl.h"
#include "PaintBox.h"
#include "QRCodeGenerator.h"
#include "QROutput.h"
#include "QrSettings.h"
#include "SaveDialog.h"
#include "StdCtrls.h"
#include "UpDown.h"

// The symbol's size in modules with and without the quiet zone, as the dialog and the preview
// window show it: "29x29 (21x21)".
std::u16string SymbolSizeText(const TQRCodeGenerator& generator);

class TQrForm : public TNppForm {
public:
    // Created with TForm::Create<TQrForm>(plugin); plugin may be null (no editor link).
    explicit TQrForm(TNppPlugin* plugin);
    ~TQrForm() override;

    // The text to encode; set before the first cmbEncodingChange.
    std::u16string SourceText;
    // Created by FormCreate, released with the form.
    std::unique_ptr<TQRCodeGenerator> Generator;
    bool AltKeySeen = false;
    // The save dialog's proposed file type: 1 bitmap, 2 metafile (follows the drawing mode).
    int SaveFilterIndex = 1;
    // The preview window's frame size when not maximized (0 x 0 as designed), and whether it
    // was maximized: kept from one preview window to the next.
    SIZE PreviewSize{0, 0};
    bool PreviewMaximized = false;

    TPageControl& pgcQRDetails;
    TLabel& lblEncoding;
    TComboBox& cmbEncoding;
    TLabel& lblQuietZone;
    TEdit& edtQuietZone;
    TUpDown& udQuietZone;
    TLabel& lblErrorCorrectionLevel;
    TComboBox& cbbErrorCorrectionLevel;
    TLabel& lblDrawingMode;
    TComboBox& cbbDrawingMode;
    TLabel& lblCorner;
    TEdit& edtCornerThickness;
    TUpDown& udCornerThickness;
    TGroupBox& grpSaveToFile;
    TLabel& lblScaleToSave;
    TEdit& edtScaleToSave;
    TUpDown& udScaleToSave;
    TEdit& edtFileName;
    TButton& btnSaveToFile;
    TButton& btnCopy;
    TPaintBox& pbPreview;
    TLabel& lblWarning;
    TLabel& lblQRMetrics;
    TPanel& pnlColors;
    TBevel& bvlColors;
    TLabel& lblBackground;
    TColorBox& clrbxBackground;
    TLabel& lblForeground;
    TColorBox& clrbxForeground;
    TMemo& mmoEncodedData;
    TSaveDialog dlgSaveToFile;

    // Event handlers, bound to the controls by the constructor. The save and copy buttons
    // and the preview's click are bound by the output code (btnSaveToFile.OnClick, ...).
    void FormCreate(TForm& sender);
    void FormDestroy();
    void cmbEncodingChange(const void* sender);
    void clrbxBackgroundChange(const void* sender);
    void cbbDrawingModeChange(const void* sender);
    void pgcQRDetailsChange(const void* sender);
    void pbPreviewPaint(TPaintBox& sender, HDC dc);
    void pbPreviewMouseEnter(const void* sender);
    void pbPreviewMouseLeave(const void* sender);
    void cmbEncodingMeasureItem(TComboBox& control, int index, int& height);
    void cmbEncodingDrawItem(TComboBox& control, int index, const RECT& rect, UINT state,
                             TItemPainter& painter);
    void FormKeyDown(TForm& sender, WORD& key, unsigned shift);
    void ToggleDarkMode() override;
    // Saving, copying and the enlarged preview (QRFormSave.cpp).
    void btnSaveToFileClick(const void* sender);
    void btnCopyClick(const void* sender);
    void pbPreviewClick(const void* sender);
    // What saving and copying draw: the dot size, corner, colours and drawing kind.
    TQROutputOptions OutputOptions();

    // Puts remembered choices into the controls as a user would make them, each value out of
    // its control's range replaced by the default, and runs the drawing and colour handlers.
    // The next cmbEncodingChange encodes with the restored encoding, level and quiet zone.
    void RestoreSettings(const TQrSettings& settings);
    // The choices as they are now, to restore at the next opening.
    TQrSettings Settings();

protected:
    bool ControlKeyHook(HWND control, const MSG& msg) override;
    INT_PTR FormMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

private:
    void UpdateQRCode();
    void UpdateWarning();
    void ArrangePages();
    void InvalidateAll(HWND window);
    bool AnyListDroppedDown() const;
    void BindOutputEvents();
};
