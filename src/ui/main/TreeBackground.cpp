// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/TreeBackground.h"

#include "ui/common/Contrast.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <map>

namespace sweepora {
namespace {

// The picture's ground: its most frequent colour.
QRgb groundOf(const QImage &image)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x]];
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto &a, const auto &b) { return a.second < b.second; })
        ->first;
}

// Keeps a view's tile drawn for the view's current colours. A palette
// reaches the widgets of a window one by one, so the tile is drawn again
// once the change has reached them all.
class TileKeeper : public QObject
{
public:
    TileKeeper(QAbstractItemView *view, const QPixmap &picture) : QObject(view), m_view(view), m_picture(picture)
    {
        view->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Compared with the parent, not through the view's own type: the
        // view's last events arrive while it is being destroyed.
        if (watched == parent() && !m_pending) {
            switch (event->type()) {
            case QEvent::PaletteChange:
            case QEvent::ApplicationPaletteChange:
            case QEvent::StyleChange:
            case QEvent::ThemeChange:
                m_pending = true;
                QMetaObject::invokeMethod(this, [this] { apply(); }, Qt::QueuedConnection);
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The base the view would have without its tile: its parent's, or the
    // application's for its kind of widget.
    QColor naturalBase() const
    {
        const QWidget *parent = m_view->parentWidget();
        const QPalette natural = parent && !m_view->isWindow() ? parent->palette() : QApplication::palette(m_view);
        return natural.color(QPalette::Active, QPalette::Base);
    }

    void apply()
    {
        m_pending = false;
        const QColor base = naturalBase();
        const QColor text = m_view->palette().color(QPalette::Active, QPalette::Text);
        if (base == m_base && text == m_text)
            return;
        m_base = base;
        m_text = text;
        QPalette palette = m_view->palette();
        palette.setBrush(QPalette::Base, QBrush(paletteTile(m_picture, base, text)));
        m_view->setPalette(palette); // repaints the view
    }

    QAbstractItemView *const m_view; // the keeper's parent: it ends with the view
    QPixmap m_picture;
    QColor m_base;
    QColor m_text;
    bool m_pending = false;
};

} // namespace

QPixmap paletteTile(const QPixmap &picture, const QColor &base, const QColor &text)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor lightest = Qt::black;
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (relativeLuminance(pixel) > relativeLuminance(lightest))
                lightest = pixel;
            if (relativeLuminance(pixel) < relativeLuminance(darkest))
                darkest = pixel;
        }
    }
    if (std::min(contrastRatio(text, lightest), contrastRatio(text, darkest)) >= minimumTextContrast)
        return picture;

    QImage tile(image.size(), QImage::Format_ARGB32);
    tile.setDevicePixelRatio(picture.devicePixelRatio());
    QColor ground = base.toRgb();
    ground.setAlpha(255);
    if (contrastRatio(text, ground) < minimumTextContrast) {
        tile.fill(ground);
        return QPixmap::fromImage(tile);
    }

    // How far the pattern stands from the picture's ground, as a contrast
    // ratio and, pixel by pixel, as a share of that distance.
    const QColor pictureGround = QColor::fromRgba(groundOf(image));
    const double groundLuminance = relativeLuminance(pictureGround);
    double farthest = 0.0;
    double farthestLuminance = groundLuminance;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double luminance = relativeLuminance(image.pixelColor(x, y));
            if (std::abs(luminance - groundLuminance) > farthest) {
                farthest = std::abs(luminance - groundLuminance);
                farthestLuminance = luminance;
            }
        }
    }
    const double patternRatio = (std::max(groundLuminance, farthestLuminance) + 0.05)
        / (std::min(groundLuminance, farthestLuminance) + 0.05);

    // The pattern's colour: the ground moved towards the text as far as the
    // picture's pattern stands from its ground, and no farther than the
    // text's contrast allows.
    QColor pattern = ground;
    for (double amount = 0.01; amount <= 1.0; amount += 0.01) {
        const QColor next = mixColours(ground, text, amount);
        if (contrastRatio(text, next) < minimumTextContrast)
            break;
        pattern = next;
        if (contrastRatio(ground, next) >= patternRatio)
            break;
    }
    pattern.setAlpha(255);

    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(tile.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double share = farthest > 0.0
                ? std::abs(relativeLuminance(image.pixelColor(x, y)) - groundLuminance) / farthest
                : 0.0;
            line[x] = mixColours(ground, pattern, share).rgba();
        }
    }
    return QPixmap::fromImage(tile);
}

void setTiledBackground(QAbstractItemView *view, const QPixmap &tile)
{
    if (!view)
        return;
    if (tile.isNull()) {
        qWarning("The tree's background picture is missing; the tree keeps its plain background");
        return;
    }
    // The tiles start at the control's own top-left corner.
    view->setFrameShape(QFrame::NoFrame);
    view->setAlternatingRowColors(false);
    new TileKeeper(view, tile);
    view->viewport()->setAutoFillBackground(true);
}

} // namespace sweepora
