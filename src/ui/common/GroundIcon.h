// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

class QImage;

namespace sweepora {

// How much of a picture's outline can be made out on a plain ground of
// `ground`: the picture is scanned along every row from both ends and along
// every column from both ends, and an end counts as seen when one of the
// picture's first `depth` pixels met there, laid on the ground, has a
// contrast of at least 3 against it (what a graphic needs to be made out).
// The share of the ends seen, from 0 to 1; 1 for an empty picture.
double silhouetteShare(const QImage &picture, const QColor &ground, int depth);

// Below this share a picture counts as disappearing on its ground.
inline constexpr double minimumSilhouetteShare = 0.75;

// `picture` as it stays visible on the desktop's ground: drawn as it is on
// a light ground, and on a dark ground (the application palette's window or
// base colour) drawn as it is where enough of its outline shows, else with
// a light outline around it, a shade of the ground towards the palette's
// text colour. The palette is read
// each time the icon is drawn, so windows repainted after a change of
// scheme show the picture for the new ground.
QIcon outlinedOnDarkGround(const QIcon &picture);

} // namespace sweepora
