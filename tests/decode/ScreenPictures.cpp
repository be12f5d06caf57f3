#include "ScreenPictures.h"

#include <algorithm>
#include <cmath>

#include "QRCodeGenerator.h"
#include "SymbolPictures.h"

namespace {

constexpr int32_t kQuietZone = 4;

struct TModules {
    int32_t Side = 0;
    std::vector<bool> Dark;  // row by row, no quiet zone
    bool At(int32_t column, int32_t row) const {
        return column >= 0 && row >= 0 && column < Side && row < Side &&
               Dark[static_cast<size_t>(row) * Side + column];
    }
};

std::string RandomPayload(std::mt19937& random) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789-_./?=&";
    std::string text = "https://";
    const size_t length = 6 + random() % 90;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    return text;
}

TModules Encode(const std::string& payload, int32_t level) {
    TQRCodeGenerator generator;
    generator.BeginUpdate();
    generator.SetData(std::u16string(payload.begin(), payload.end()));
    generator.SetEncoding(4);
    generator.SetErrorCorrectionLevel(static_cast<uint8_t>(level));
    generator.SetQuietZone(0);
    generator.EndUpdate(true);
    TModules modules;
    modules.Side = generator.Columns();
    for (int32_t r = 0; r < modules.Side; ++r)
        for (int32_t c = 0; c < modules.Side; ++c) modules.Dark.push_back(generator.IsDark(r, c));
    return modules;
}

// The symbol with its quiet zone at module pixels a module (any fraction), each pixel the share
// of it that dark modules cover (four by four samples), between the two grey levels.
TGreyPicture Drawn(const TModules& modules, double module, uint8_t dark, uint8_t light) {
    const auto side = static_cast<int32_t>(std::ceil((modules.Side + 2 * kQuietZone) * module));
    TGreyPicture picture = BlankPicture(side, side);
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            int covered = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = (x + (sx + 0.5) / 4) / module - kQuietZone;
                    const double py = (y + (sy + 0.5) / 4) / module - kQuietZone;
                    covered += modules.At(static_cast<int32_t>(std::floor(px)),
                                          static_cast<int32_t>(std::floor(py)));
                }
            picture.Pixels[static_cast<size_t>(y) * side + x] =
                static_cast<uint8_t>(std::lround(light + (dark - light) * covered / 16.0));
        }
    return picture;
}

double CatmullRom(double t) {
    t = std::abs(t);
    if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
    if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
    return 0;
}

// Resampled by the factor as a display scales a window: bilinear or bicubic.
TGreyPicture Scaled(const TGreyPicture& p, double factor, bool bicubic) {
    const auto side = static_cast<int32_t>(std::lround(p.Width * factor));
    TGreyPicture out = BlankPicture(side, side);
    auto at = [&p](int32_t x, int32_t y) {
        return p.At(std::clamp(x, 0, p.Width - 1), std::clamp(y, 0, p.Height - 1));
    };
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const double sx = (x + 0.5) / factor - 0.5, sy = (y + 0.5) / factor - 0.5;
            const auto x0 = static_cast<int32_t>(std::floor(sx)),
                       y0 = static_cast<int32_t>(std::floor(sy));
            double value = 0;
            if (bicubic) {
                for (int32_t j = -1; j <= 2; ++j)
                    for (int32_t i = -1; i <= 2; ++i)
                        value += at(x0 + i, y0 + j) * CatmullRom(sx - (x0 + i)) *
                                 CatmullRom(sy - (y0 + j));
            } else {
                const double ax = sx - x0, ay = sy - y0;
                value = (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) +
                        (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
            }
            out.Pixels[static_cast<size_t>(y) * side + x] =
                static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
        }
    return out;
}

TGreyPicture GaussianBlurred(const TGreyPicture& p, double sigma) {
    const auto reach = static_cast<int32_t>(std::ceil(3 * sigma));
    std::vector<double> kernel;
    double sum = 0;
    for (int32_t i = -reach; i <= reach; ++i) {
        kernel.push_back(std::exp(-i * i / (2 * sigma * sigma)));
        sum += kernel.back();
    }
    for (double& k : kernel) k /= sum;
    std::vector<double> across(p.Pixels.size());
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x) {
            double v = 0;
            for (int32_t i = -reach; i <= reach; ++i)
                v += kernel[static_cast<size_t>(i + reach)] *
                     p.At(std::clamp(x + i, 0, p.Width - 1), y);
            across[static_cast<size_t>(y) * p.Width + x] = v;
        }
    TGreyPicture out = BlankPicture(p.Width, p.Height);
    for (int32_t y = 0; y < p.Height; ++y)
        for (int32_t x = 0; x < p.Width; ++x) {
            double v = 0;
            for (int32_t i = -reach; i <= reach; ++i)
                v += kernel[static_cast<size_t>(i + reach)] *
                     across[static_cast<size_t>(std::clamp(y + i, 0, p.Height - 1)) * p.Width + x];
            out.Pixels[static_cast<size_t>(y) * p.Width + x] =
                static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
        }
    return out;
}

void Fill(TGreyPicture& screen, int32_t x0, int32_t y0, int32_t w, int32_t h, uint8_t grey) {
    for (int32_t y = std::max(y0, 0); y < std::min(y0 + h, screen.Height); ++y)
        for (int32_t x = std::max(x0, 0); x < std::min(x0 + w, screen.Width); ++x)
            screen.Pixels[static_cast<size_t>(y) * screen.Width + x] = grey;
}

void Paste(TGreyPicture& screen, const TGreyPicture& picture, int32_t x0, int32_t y0) {
    for (int32_t y = 0; y < picture.Height; ++y)
        for (int32_t x = 0; x < picture.Width; ++x)
            if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < screen.Width && y0 + y < screen.Height)
                screen.Pixels[static_cast<size_t>(y0 + y) * screen.Width + x0 + x] =
                    picture.At(x, y);
}

double Between(std::mt19937& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

}  // namespace

const char* ScreenKindName(TScreenKind kind) {
    static const char* const names[] = {
        "scaled 125 % bilinear",
        "scaled 125 % bicubic",
        "scaled 150 % bilinear",
        "scaled 150 % bicubic",
        "anti-aliased 1.6-3.5 px",
        "anti-aliased 1.5 px",
        "1 px per module",
        "dark blue on yellow",
        "40 % contrast",
        "logo over 15-25 % (H)",
        "blur sigma 1/2 module",
        "light on dark",
        "rotated",
        "several symbols",
        "JPEG 40-70",
    };
    return names[static_cast<int>(kind)];
}

TGreyPicture Desktop(int32_t width, int32_t height, std::mt19937& random) {
    TGreyPicture screen = BlankPicture(width, height);
    Fill(screen, 0, 0, width, height, static_cast<uint8_t>(60 + random() % 140));
    for (int window = 0; window < 10; ++window) {
        const int32_t x = static_cast<int32_t>(random() % width),
                      y = static_cast<int32_t>(random() % height);
        const int32_t w = 200 + static_cast<int32_t>(random() % (width / 2)),
                      h = 150 + static_cast<int32_t>(random() % (height / 2));
        Fill(screen, x, y, w, h, static_cast<uint8_t>(190 + random() % 66));
        Fill(screen, x, y, w, 24, static_cast<uint8_t>(random() % 200));  // title bar
        for (int32_t line = y + 34; line < y + h - 10; line += 16)
            for (int32_t word = x + 8; word < x + w - 50;
                 word += 30 + static_cast<int32_t>(random() % 30))
                Fill(screen, word, line, 12 + static_cast<int32_t>(random() % 30), 8,
                     static_cast<uint8_t>(random() % 100));
    }
    return screen;
}

TScreenSymbol ScreenSymbol(TScreenKind kind, std::mt19937& random) {
    TScreenSymbol result;
    result.Payload = RandomPayload(random);
    const int32_t level = kind == TScreenKind::Logo ? 3 : static_cast<int32_t>(random() % 4);
    const TModules modules = Encode(result.Payload, level);
    TGreyPicture& symbol = result.Picture;
    double module = 0;
    switch (kind) {
        case TScreenKind::Scaled125Bilinear:
        case TScreenKind::Scaled125Bicubic:
        case TScreenKind::Scaled150Bilinear:
        case TScreenKind::Scaled150Bicubic: {
            const double factor =
                kind == TScreenKind::Scaled125Bilinear || kind == TScreenKind::Scaled125Bicubic
                    ? 1.25
                    : 1.5;
            const bool bicubic =
                kind == TScreenKind::Scaled125Bicubic || kind == TScreenKind::Scaled150Bicubic;
            const int32_t crisp = 1 + static_cast<int32_t>(random() % 2);
            symbol = Scaled(Drawn(modules, crisp, 0, 255), factor, bicubic);
            module = crisp * factor;
            break;
        }
        case TScreenKind::AntiAliased:
            module = Between(random, 1.6, 3.5);
            symbol = Drawn(modules, module, 0, 255);
            break;
        case TScreenKind::AntiAliased1_5:
            module = 1.5;
            symbol = Drawn(modules, module, 0, 255);
            break;
        case TScreenKind::OnePixel:
            module = 1;
            symbol = Drawn(modules, module, 0, 255);
            break;
        case TScreenKind::BlueOnYellow:
            module = Between(random, 2, 3.5);
            symbol = Drawn(modules, module, GreyOf(20, 40, 170), GreyOf(250, 235, 60));
            break;
        case TScreenKind::LowContrast: {
            module = Between(random, 2, 4);
            const auto light = static_cast<uint8_t>(200 + random() % 56);
            symbol = Drawn(modules, module, static_cast<uint8_t>(light - 102), light);
            break;
        }
        case TScreenKind::Logo: {
            module = 3 + static_cast<double>(random() % 2);
            symbol = Drawn(modules, module, 0, 255);
            const double share = Between(random, 0.15, 0.25);
            const auto side = static_cast<int32_t>(modules.Side * module * std::sqrt(share));
            const int32_t at = (symbol.Width - side) / 2;
            Fill(symbol, at, at, side, side, 255);
            Fill(symbol, at + side / 4, at + side / 4, side / 2, side / 2, 40);
            break;
        }
        case TScreenKind::Blurred:
            module = 3 + static_cast<double>(random() % 3);
            symbol = GaussianBlurred(Drawn(modules, module, 0, 255), module / 2);
            break;
        case TScreenKind::LightOnDark:
            module = 2 + static_cast<double>(random() % 3);
            symbol = Drawn(modules, module, 235, 25);
            break;
        case TScreenKind::Rotated:
            module = 3;
            symbol = ::Rotated(Drawn(modules, module, 0, 255), Between(random, 5, 355));
            result.Turned = true;
            break;
        case TScreenKind::Several:
        case TScreenKind::Jpeg:
            module = Between(random, 2, 4);
            symbol = Drawn(modules, module, 0, 255);
            break;
    }
    result.ModulePixels = module;
    result.Inset = kQuietZone * module;
    result.Side = modules.Side * module;
    result.Description = std::to_string(modules.Side) + " modules at " +
                         std::to_string(module).substr(0, 4) + " px, level " + "LMQH"[level];
    return result;
}

void Paste(TScreenPicture& screen, const TScreenSymbol& symbol, int32_t x, int32_t y) {
    Paste(screen.Picture, symbol.Picture, x, y);
    screen.Payloads.push_back(symbol.Payload);
    if (!symbol.Turned) {
        const double left = x + symbol.Inset, top = y + symbol.Inset, side = symbol.Side;
        screen.Corners.push_back(
            {left, top, left + side, top, left + side, top + side, left, top + side});
    }
    if (screen.Payloads.size() == 1) screen.ModulePixels = symbol.ModulePixels;
    screen.Description += (screen.Payloads.size() > 1 ? " + " : "") + symbol.Description;
}

TScreenPicture ScreenPicture(TScreenKind kind, int32_t width, int32_t height,
                             std::mt19937& random) {
    TScreenPicture result;
    result.Picture = Desktop(width, height, random);
    const int count = kind == TScreenKind::Several ? 2 + static_cast<int>(random() % 3) : 1;
    // Several symbols stand side by side on one line, in cells of the screen's width.
    const int32_t cell = width / count;
    const int32_t line = static_cast<int32_t>(random() % static_cast<unsigned>(height / 3));
    for (int n = 0; n < count; ++n) {
        const TScreenSymbol symbol = ScreenSymbol(kind, random);
        const int32_t room = std::max(1, cell - symbol.Picture.Width);
        const int32_t x = n * cell + static_cast<int32_t>(random() % static_cast<unsigned>(room));
        const int32_t y =
            std::min(height - symbol.Picture.Height, line + static_cast<int32_t>(random() % 20));
        Paste(result, symbol, x, y);
    }
    if (kind == TScreenKind::Jpeg) {
        const int quality = 40 + static_cast<int>(random() % 31);
        result.Picture = ThroughJpeg(result.Picture, quality);
        result.Description += ", quality " + std::to_string(quality);
    }
    return result;
}
