#pragma once

#include <QImage>
#include <QRgb>
#include <QString>
#include <QVector>

// The sixteen standard VGA colours, in the order Windows keeps them in a
// 4-bit palette. The small icon is drawn with these and nothing else.
namespace vga {
constexpr QRgb Black = 0xff000000;
constexpr QRgb Maroon = 0xff800000;
constexpr QRgb Green = 0xff008000;
constexpr QRgb Olive = 0xff808000;
constexpr QRgb Navy = 0xff000080;
constexpr QRgb Purple = 0xff800080;
constexpr QRgb Teal = 0xff008080;
constexpr QRgb Silver = 0xffc0c0c0;
constexpr QRgb Gray = 0xff808080;
constexpr QRgb Red = 0xffff0000;
constexpr QRgb Lime = 0xff00ff00;
constexpr QRgb Yellow = 0xffffff00;
constexpr QRgb Blue = 0xff0000ff;
constexpr QRgb Fuchsia = 0xffff00ff;
constexpr QRgb Aqua = 0xff00ffff;
constexpr QRgb White = 0xffffffff;

QVector<QRgb> palette();
} // namespace vga

// Writes image as a .ico holding one 4-bit (16-colour) picture with its
// 1-bit transparency mask. Each pixel takes the nearest VGA colour, without
// dithering; pixels with alpha below half become transparent. The image must
// be square and at most 256 pixels wide. Returns an empty string on success,
// otherwise the reason it failed.
QString writeIco16(const QImage &image, const QString &path);

// The bytes writeIco16 would write, for the same image.
QByteArray encodeIco16(const QImage &image);
