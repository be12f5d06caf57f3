#pragma once
// The encoder's face to the rest of the program: holds the text and the three encoding
// options, re-encodes when one of them changes, and offers the result as a module grid with
// the quiet zone included.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QRArrays.h"
#include "SymbolDemand.h"

class TEncoder;
class TQRCodeGenerator;

// Creates an encoder of one registered class (the program's stand-in for a class reference).
using TEncoderClass = std::unique_ptr<TEncoder> (*)();
using TGeneratorNotify = std::function<void(TQRCodeGenerator& sender)>;

class TQRCodeGenerator {
public:
    TQRCodeGenerator();
    ~TQRCodeGenerator();
    TQRCodeGenerator(const TQRCodeGenerator&) = delete;
    TQRCodeGenerator& operator=(const TQRCodeGenerator&) = delete;

    const std::u16string& Data() const { return data_; }
    void SetData(const std::u16string& value);
    int32_t Encoding() const { return encoding_; }
    void SetEncoding(int32_t value);
    int32_t QuietZone() const { return quietZone_; }
    void SetQuietZone(int32_t value);  // 0 to 100; anything else is ignored
    uint8_t ErrorCorrectionLevel() const { return errorCorrectionLevel_; }
    void SetErrorCorrectionLevel(uint8_t value);

    // The grid, quiet zone included; Rows always equals Columns.
    int32_t Rows() const { return rows_; }
    int32_t Columns() const { return columns_; }
    // False for the quiet zone and for any position outside the grid.
    bool IsDark(int32_t row, int32_t column) const {
        // In 64 bits: a row near the int32 minimum less the quiet zone would wrap.
        const int64_t r = int64_t{row} - quietZone_;
        const int64_t c = int64_t{column} - quietZone_;
        const auto n = static_cast<int64_t>(modules_.size());
        if (r < 0 || c < 0 || r >= n || c >= n) return false;
        return modules_[static_cast<size_t>(c)][static_cast<size_t>(r)];
    }
    const std::u16string& EncodedText() const { return encodedText_; }

    // Binds an encoder class to an encoding number, growing the registry with empty entries.
    void SetEncoderClass(int32_t index, TEncoderClass encoderClass);
    // Entry i is the class registered for encoding number i, or empty.
    const std::vector<TEncoderClass>& EncoderClasses() const { return encoders_; }
    void BeginUpdate();
    void EndUpdate(bool doUpdate);
    void Update();
    // What the current text, encoding and level ask of a symbol, measured without encoding:
    // after an update that raised EQRMatrixTooLarge, by how much the text does not fit.
    TSymbolDemand Demand() const;

    TGeneratorNotify OnBeforeUpdate;
    TGeneratorNotify OnAfterUpdate;

private:
    // The registered class for the current encoding number, else the base encoder.
    std::unique_ptr<TEncoder> CreateEncoder() const;
    void Notify(const TGeneratorNotify& notification);

    std::u16string data_;
    std::u16string encodedText_;
    int32_t rows_ = 0;
    int32_t columns_ = 0;
    int32_t encoding_ = 0;
    int32_t quietZone_ = 4;
    T2DBooleanArray modules_;  // modules_[column][row], without the quiet zone
    std::vector<TEncoderClass> encoders_;
    uint8_t errorCorrectionLevel_ = 0;
    int32_t updateCount_ = 0;
};
