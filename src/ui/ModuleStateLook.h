// How a module's state looks wherever the window shows it: a small sign of
// its own shape per state, so that it reads in grey too, and a row tint
// whose lightness differs between the states that need the user.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include "engine/ModuleState.h"

class QPainter;

namespace tavrel {

// The tint behind a module's row; invalid: the list's own background.
QColor StateTint(ModuleStateKind kind);
// The colour of the sign.
QColor StateColour(ModuleStateKind kind);
// Draws the sign of the state into box (a square works best).
void DrawStateSign(QPainter& painter, const QRectF& box, ModuleStateKind kind);
// The sign as an icon, for buttons and labels.
QIcon StateIcon(ModuleStateKind kind, int size = 16);

}  // namespace tavrel
