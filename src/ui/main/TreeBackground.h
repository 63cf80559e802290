// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractItemView;
class QColor;
class QPixmap;

namespace sweepora {

// Draws a list or tree over a tiled picture: the viewport's base is the
// tile repeated from its top-left corner, so the tiles stay in place while
// the items scroll over them, and items paint no base of their own, so the
// lines, icons, texts and the selection bar stand on the picture. An empty
// picture leaves the plain base.
//
// The tile follows the view's colours: it is drawn again from the picture
// whenever the palette or the desktop's scheme changes (see paletteTile),
// so that the items' text stays readable on it without a restart.
void setTiledBackground(QAbstractItemView *view, const QPixmap &tile);

// The tile for a view whose ground colour is `base` and whose item text is
// drawn in `text`. The picture as drawn when `text` keeps a contrast of at
// least minimumTextContrast against every pixel of it (a light scheme with
// dark text). Otherwise the picture is used as a mask: its ground becomes
// `base`, and its pattern a shade of `base` towards `text`, as far from
// `base` as the picture's pattern is from its own ground, and never so far
// that `text` drops under minimumTextContrast against it. When `text`
// itself is under that contrast on `base`, the tile is plain `base`.
QPixmap paletteTile(const QPixmap &picture, const QColor &base, const QColor &text);

} // namespace sweepora
