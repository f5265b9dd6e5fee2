#pragma once
// The explorer's overlay drawn over a screen's shown pixels: the parameter map
// with the animation's path and the mark of c, the box a right drag is making,
// and the explorer's text lines on a dimmed panel. The canvas is the host's
// 32-bit picture of the frame, after drawScreen converted it; the frame's own
// indices (what F12 saves) are never touched. Platform-free.
#include "core/explorer.h"
#include "ui/canvas.h"

// Colors of the overlay's parts, 0x00RRGGBB.
constexpr uint32_t OverlayPathColor = 0x00FFFFFF;
constexpr uint32_t OverlayMarkColor = 0x00FF3030;
constexpr uint32_t OverlayEdgeColor = 0x00000000;
constexpr uint32_t OverlayBoxColor = 0x00FFFFFF;
constexpr uint32_t OverlayTextColor = 0x00FFFFFF;
constexpr uint32_t OverlayPanelColor = 0x00000000;
constexpr uint8_t OverlayPanelAlpha = 160;
// The text's distance from the top left corner, and between lines.
constexpr int32_t OverlayTextMargin = 6;

void drawExplorerOverlay(Canvas& canvas, const ExplorerOverlay& overlay);
