#pragma once
// The bytes of a parameter snapshot file ("KWV" version 3). Platform-free.
#include <cstdint>

#include "engine/model_info.h"
#include "engine/view.h"
#include "gradient/gradient.h"

// Magic, version, parameter block, view block and gradient length come first.
constexpr uint32_t SnapshotFixedSize = 116;
// The longest file: the whole 2060-byte gradient record follows the fixed part.
constexpr uint32_t SnapshotMaxSize = SnapshotFixedSize + sizeof(Gradient);

// One part of the file that is written with a single write.
struct SnapshotPiece {
  uint32_t offset;
  uint32_t length;
};
constexpr int SnapshotPieceCount = 6;

struct SnapshotLayout {
  uint32_t size;  // 128 + 8 * stops written
  SnapshotPiece pieces[SnapshotPieceCount];  // magic, version, parameters, view, length, gradient
};

// Fills out[0..size) with the file for the frame of c = (cRe, cIm). At most 256
// stops are written; a damaged record with more has its count written as 256.
SnapshotLayout buildSnapshotRecord(uint8_t out[SnapshotMaxSize], float cRe, float cIm,
                                   const ModelInfo& model, uint32_t it, const ViewWindow& view,
                                   const Gradient& gradient);
