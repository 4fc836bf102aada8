#!/usr/bin/env bash
# Renders the brand pictures from their SVG sources into the PNG and ICO files
# that the resource file compiles in. Run after editing an SVG; the outputs are
# committed so that the build needs no SVG renderer.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/render.cpp" <<'CPP'
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
// render <svg> <out> <width> <height> [format]
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if(argc < 5) { return 2; }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if(!svg.isValid()) { std::fprintf(stderr, "bad svg %s\n", argv[1]); return 1; }
    QImage image(atoi(argv[3]), atoi(argv[4]), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    QImageWriter writer(QString::fromLocal8Bit(argv[2]), argc > 5 ? argv[5] : "png");
    return writer.write(image.convertToFormat(QImage::Format_ARGB32)) ? 0 : 1;
}
CPP
g++ -std=c++17 -fPIC "$tmp/render.cpp" -o "$tmp/render" $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
export QT_QPA_PLATFORM=offscreen
"$tmp/render" "$here/icon.svg" "$here/icon.png" 256 256
"$tmp/render" "$here/icon.svg" "$here/icon.ico" 64 64 ico
"$tmp/render" "$here/logo.svg" "$here/logo.png" 312 368
"$tmp/render" "$here/mascot.svg" "$here/mascot.png" 292 448
