// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/GroundIcon.h"

#include "ui/common/Contrast.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>

#include <cmath>

namespace sweepora {
namespace {

// The ground a picture of the desktop's windows stands on when the scheme
// is dark, or nothing when it is light.
std::optional<QColor> darkGround(QPalette *palette)
{
    *palette = QGuiApplication::palette();
    // The window colour is tried first and the base colour second, so a light window with a dark
    // base still counts as a dark ground (the base). The caller's palette is filled in as well,
    // for outlineColour.
    const QColor window = palette->color(QPalette::Active, QPalette::Window);
    if (isDarkColour(window))
        return window;
    const QColor base = palette->color(QPalette::Active, QPalette::Base);
    if (isDarkColour(base))
        return base;
    return std::nullopt;
}

// The outline: the ground moved towards the text colour until it stands
// out from the ground clearly (a contrast of 5, so that it still does on
// the lighter faces that styles draw buttons with), but no farther.
QColor outlineColour(const QColor &ground, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    QColor outline = text;
    // Starts 30% of the way to the text colour and moves in steps of 0.05; the first mix reaching
    // contrast 5 wins. If none reaches it, the last mix tried, close to the text colour, is used.
    for (double amount = 0.3; amount < 1.0; amount += 0.05) {
        outline = mixColours(ground, text, amount);
        if (contrastRatio(outline, ground) >= 5.0)
            break;
    }
    return outline;
}

// A light ring `width` pixels wide around the picture's opaque pixels,
// under the picture itself.
QImage withOutline(const QImage &picture, const QColor &colour, int width)
{
    // The mask keeps the picture's shape and alpha but paints it all in the outline colour
    // (SourceIn).
    QImage mask(picture.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.drawImage(0, 0, picture);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(mask.rect(), colour);
    }
    QImage out(picture.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // Stamps the mask at every offset inside a disc with dx² + dy² ≤ width² + width. With width 1
    // that is all 8 neighbours; with width 2 it is every offset except the 4 corner ones at (±2,
    // ±2). The image keeps the picture's size, so ring pixels that fall outside it are lost.
    for (int dy = -width; dy <= width; ++dy) {
        for (int dx = -width; dx <= width; ++dx) {
            if ((dx != 0 || dy != 0) && dx * dx + dy * dy <= width * width + width)
                painter.drawImage(dx, dy, mask);
        }
    }
    // The picture is drawn last, so the ring shows only where the picture itself is transparent.
    painter.drawImage(0, 0, picture);
    return out;
}

// Wraps an icon so that every pixmap passes through scaledPixmap. That adds an outline only on a
// dark ground, and only when most of the picture's edge cannot be seen against it.
class OutlineEngine : public QIconEngine
{
public:
    explicit OutlineEngine(const QIcon &picture) : m_picture(picture) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // Asks for device pixels. The pixmap may come back smaller than the rectangle, so it is
        // centred: 48x48 device pixels at ratio 2 show as 24x24 in the middle of the rectangle.
        QPixmap drawn = scaledPixmap(rect.size() * scale, mode, state, scale);
        drawn.setDevicePixelRatio(scale);
        const QSize shown = (QSizeF(drawn.size()) / scale).toSize();
        const QPoint corner = rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2);
        painter->drawPixmap(corner, drawn);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels, `scale` the device pixel ratio.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Drawn at ratio 1, so `size` is taken as device pixels.
        QPixmap plain = m_picture.pixmap(size, 1.0, mode, state);
        QPalette palette;
        const std::optional<QColor> ground = darkGround(&palette);
        // On a light scheme, or for an empty picture, the plain pixmap is returned and nothing is
        // cached.
        if (!ground || plain.isNull())
            return plain;
        // The key holds the ground colour and the scale, so a scheme switch or a screen with
        // another ratio gets its own entry instead of an outline that no longer fits.
        const QString key = QStringLiteral("sweepora-outline-%1-%2x%3-%4-%5-%6-%7")
                                .arg(m_picture.cacheKey())
                                .arg(size.width())
                                .arg(size.height())
                                .arg(int(mode))
                                .arg(int(state))
                                .arg(ground->rgba())
                                .arg(scale);
        QPixmap cached;
        if (QPixmapCache::find(key, &cached))
            return cached;
        const QImage image = plain.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPixmap result = plain;
        // The ring width follows the scale and is never below 1: 1 at 1.0 and 1.25, 2 at 2.0.
        const int width = std::max(1, int(std::lround(scale)));
        // Looks twice the ring width deep for a visible edge, and outlines only when fewer ends
        // than minimumSilhouetteShare are seen.
        if (silhouetteShare(image, *ground, 2 * width) < minimumSilhouetteShare)
            result = QPixmap::fromImage(withOutline(image, outlineColour(*ground, palette), width));
        // The result is cached whether or not it was outlined, so the edge test runs once per key.
        QPixmapCache::insert(key, result);
        return result;
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_picture.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_picture.availableSizes(mode, state);
    }

    QString key() const override { return QStringLiteral("sweepora-outlined"); }
    QIconEngine *clone() const override { return new OutlineEngine(m_picture); }
    QString iconName() override { return m_picture.name(); }
    bool isNull() override { return m_picture.isNull(); }

private:
    QIcon m_picture;
};

} // namespace

// Every row and column is scanned inwards from both of its ends to the first pixel with alpha
// above 25 (of 255). Each such end counts once, and it counts as seen when a pixel within `depth`
// steps, blended over the ground by its alpha, reaches contrast 3 against the ground. A picture
// with no such pixel returns 1.0, which counts as fully visible.
double silhouetteShare(const QImage &picture, const QColor &ground, int depth)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const auto inPicture = [&](int x, int y) { return qAlpha(image.pixel(x, y)) > 25; };
    const auto seen = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        // Blends by the pixel's own alpha: at alpha 0.5 it is mixed halfway from the ground.
        return contrastRatio(mixColours(ground, pixel, pixel.alphaF()), ground) >= 3.0;
    };
    int ends = 0;
    int seenEnds = 0;
    // Walks from (x, y) in steps of (dx, dy) to the picture's first pixel
    // and looks at `depth` pixels from there.
    const auto scan = [&](int x, int y, int dx, int dy) {
        while (x >= 0 && y >= 0 && x < width && y < height && !inPicture(x, y)) {
            x += dx;
            y += dy;
        }
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        ++ends;
        // Looks `depth` pixels inwards from the first opaque one, stopping at the image edge; one
        // seen pixel counts the end once and ends the scan.
        for (int i = 0; i < depth && x >= 0 && y >= 0 && x < width && y < height; ++i, x += dx, y += dy) {
            if (seen(x, y)) {
                ++seenEnds;
                return;
            }
        }
    };
    for (int y = 0; y < height; ++y) {
        scan(0, y, 1, 0);
        scan(width - 1, y, -1, 0);
    }
    for (int x = 0; x < width; ++x) {
        scan(x, 0, 0, 1);
        scan(x, height - 1, 0, -1);
    }
    // For a 16x16 picture, all 64 scans may reach it; if 16 of them are seen, the share is 0.25.
    return ends > 0 ? double(seenEnds) / ends : 1.0;
}

QIcon outlinedOnDarkGround(const QIcon &picture)
{
    // A null icon is returned as it is, without an engine.
    if (picture.isNull())
        return picture;
    return QIcon(new OutlineEngine(picture));
}

} // namespace sweepora
