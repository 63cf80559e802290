// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/space/frmFreeSpace.h"

#include "ui/common/AccessibleRole.h"
#include "ui/common/LongWork.h"
#include "ui/common/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <numbers>

namespace sweepora {

namespace {

// Client area and chart, in twips.
constexpr double kClientWidth = 3615;
constexpr double kClientHeight = 4890;
// The chart's centre and radius in twips put the circle at 500 to 3000 across and 1750 to 4250
// down, below the last legend row (which ends at 1440 + 255 = 1695) and above the Close button at
// 4320.
constexpr double kChartCentreX = 1750;
constexpr double kChartCentreY = 3000;
constexpr double kChartRadius = 1250;

// The heading starts at 20 points and the value labels at 8; fitText shrinks either in half-point
// steps and stops at 5 points, even if the text still does not fit there.
constexpr double kHeadingPoints = 20;
constexpr double kLabelPoints = 8;
constexpr double kSmallestPoints = 5;

// QPainterPath::arcTo takes degrees while the pie sectors are in radians; for example, pi / 2
// becomes 90.
double degreesOf(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

} // namespace

// The swatches and the chart take their colours from these three functions, so the legend always
// matches the sectors.
QColor usedSpaceColour()
{
    return QColor(0, 0, 128);
}

QColor freeSpaceColour()
{
    return QColor(128, 0, 128);
}

QColor wastedSpaceColour()
{
    return QColor(255, 255, 0);
}

// The layout is fixed in twips and turned into pixels by twipsRect, so each widget keeps its place
// at any screen density; FirstShowLoad defers Form_Load until the window is first shown.
frmFreeSpace::frmFreeSpace(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    // A plain QWidget is announced as a "filler"; this is a window of its
    // own. Set before anything asks for its accessible interface.
    setAccessibleRole(this, QAccessible::Window);
    setObjectName(QStringLiteral("frmFreeSpace"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Free Space"));

    // The window's 8-point font is set before any label exists, so each label created afterwards
    // starts at that size.
    QFont labelFont = font();
    labelFont.setPointSizeF(kLabelPoints);
    setFont(labelFont);

    Label1 = addLabel("Label1", driveHeading(), twipsRect(this, 0, 0, 3555, 495));
    Label1->setAlignment(Qt::AlignCenter);
    // The heading's geometry must be set before fitHeading, because fitText measures the text
    // against the label's width.
    fitHeading();

    addLabel("Label2", QStringLiteral("Total Space ="), twipsRect(this, 300, 540, 1635, 255));
    // The value labels start empty; showFigures fills them once the figures are known.
    lblTotalSize = addLabel("lblTotalSize", {}, twipsRect(this, 1980, 540, 855, 255));

    addSwatch("Picture3", usedSpaceColour(), QStringLiteral("Colour of used space"),
              twipsRect(this, 0, 840, 255, 255));
    addLabel("Label5", QStringLiteral("Used Space ="), twipsRect(this, 300, 840, 1635, 255));
    lblUsedSize = addLabel("lblUsedSize", {}, twipsRect(this, 1980, 840, 855, 255));
    lblUsedPer = addLabel("lblUsedPer", {}, twipsRect(this, 2880, 840, 675, 255));

    addSwatch("Picture1", wastedSpaceColour(), QStringLiteral("Colour of wasted space"),
              twipsRect(this, 0, 1140, 255, 255));
    addLabel("Label3", QStringLiteral("Wasted Space ="), twipsRect(this, 300, 1140, 1635, 255));
    lblWastedSize = addLabel("lblWastedSize", {}, twipsRect(this, 1980, 1140, 855, 255));
    lblWastedPer = addLabel("lblWastedPer", {}, twipsRect(this, 2880, 1140, 675, 255));

    addSwatch("Picture2", freeSpaceColour(), QStringLiteral("Colour of free space"),
              twipsRect(this, 0, 1440, 255, 255));
    addLabel("Label4", QStringLiteral("Free Space ="), twipsRect(this, 300, 1440, 1635, 255));
    lblFreeSize = addLabel("lblFreeSize", {}, twipsRect(this, 1980, 1440, 855, 255));
    lblFreePer = addLabel("lblFreePer", {}, twipsRect(this, 2880, 1440, 675, 255));

    btnOK = new QPushButton(QStringLiteral("&Close"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(QStringLiteral("Close"));
    btnOK->setGeometry(twipsRect(this, 0, 4320, 3615, 555));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &frmFreeSpace::btnOK_Click);

    // A fixed size keeps the twips layout and the chart position valid, since neither is
    // recomputed on resize.
    setFixedSize(twipsToPixelsX(this, kClientWidth), twipsToPixelsY(this, kClientHeight));
    centreOnScreen(this);
    m_load = new FirstShowLoad(this, [this] { Form_Load(); });
}

QLabel *frmFreeSpace::addLabel(const char *name, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

// The swatch has no text, so its accessible name says which quantity its colour stands for;
// autoFillBackground is needed for the palette's Window colour to be painted at all.
QFrame *frmFreeSpace::addSwatch(const char *name, const QColor &colour, const QString &role, QRect geometry)
{
    auto *swatch = new QFrame(this);
    swatch->setObjectName(QLatin1String(name));
    swatch->setAccessibleName(role);
    swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, colour);
    swatch->setPalette(palette);
    swatch->setAutoFillBackground(true);
    swatch->setGeometry(geometry);
    return swatch;
}

void frmFreeSpace::fitHeading()
{
    // A bold narrow face of about 20 points.
    QFont heading = font();
    heading.setBold(true);
    heading.setStretch(QFont::Condensed);
    heading.setPointSizeF(kHeadingPoints);
    Label1->setFont(heading);
    fitText(Label1);
}

void frmFreeSpace::fitText(QLabel *label)
{
    // Labels keep their place; a text that would not fit is set smaller.
    QFont font = label->font();
    // The 2 pixels left out give a margin; for example, an 8-point text that is too wide is tried
    // at 7.5, then 7, and so on down to 5.
    const int room = label->width() - 2;
    while (font.pointSizeF() > kSmallestPoints
           && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    label->setFont(font);
}

// The busy pointer is shown only around the long computation, and loadFinished is emitted after
// showFigures, so listeners find the labels and the chart already filled.
void frmFreeSpace::Form_Load()
{
    m_load->setBusy(true);
    const DriveFigures figures = runLongWork([] { return computeDriveFigures(); });
    m_load->setBusy(false);
    showFigures(figures);
    emit loadFinished();
}

void frmFreeSpace::showFigures(const DriveFigures &figures)
{
    // The figures are kept so that figures() returns exactly what the window shows.
    m_figures = figures;
    const DriveSpace &drive = m_figures.drive;
    // Shares and the chart leave out the super-user's reserve, as df does:
    // used and free fill the circle, wasted space lies inside free.
    const std::uint64_t base = drive.shareBase();
    lblTotalSize->setText(sizeText(drive.total));
    lblUsedSize->setText(sizeText(drive.used));
    lblUsedPer->setText(shareText(drive.used, base));
    lblFreeSize->setText(sizeText(drive.free));
    lblFreePer->setText(shareText(drive.free, base));
    lblWastedSize->setText(sizeText(m_figures.wasted));
    lblWastedPer->setText(shareText(m_figures.wasted, base));
    for (QLabel *label : {lblTotalSize, lblUsedSize, lblUsedPer, lblFreeSize, lblFreePer,
                          lblWastedSize, lblWastedPer}) {
        // Each label is reset to the window font first because fitText only ever shrinks; without
        // the reset, a label shrunk by an earlier call would keep its smaller size.
        label->setFont(font());
        fitText(label);
    }

    // Without a readable group table the chart shows no wasted share.
    m_pie = pieAngles(base, drive.free, m_figures.wasted.value_or(0));
    // update() only schedules a repaint; paintEvent then draws the new sectors.
    update();
}

void frmFreeSpace::btnOK_Click()
{
    // The window has WA_DeleteOnClose set, so closing it also deletes it.
    close();
}

void frmFreeSpace::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // Until showFigures has run there are no angles to draw, so only the plain background is
    // painted.
    if (!m_pie)
        return;

    // X and Y are converted separately, so the chart becomes an ellipse if the two pixel
    // conversions differ.
    const int centreX = twipsToPixelsX(this, kChartCentreX);
    const int centreY = twipsToPixelsY(this, kChartCentreY);
    const QRectF circle(QPointF(centreX - twipsToPixelsX(this, kChartRadius),
                                centreY - twipsToPixelsY(this, kChartRadius)),
                        QPointF(centreX + twipsToPixelsX(this, kChartRadius),
                                centreY + twipsToPixelsY(this, kChartRadius)));

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen of width 0 draws a cosmetic one-pixel outline in the text colour.
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0));

    const auto drawSector = [&](const PieSector &sector, const QColor &colour) {
        // An empty sector is skipped so that a zero share draws no stray line out from the centre.
        if (sector.isEmpty())
            return;
        // The path starts at the centre; arcTo adds a line to the arc's start and then the arc,
        // and closeSubpath closes the wedge back to the centre.
        QPainterPath path(circle.center());
        path.arcTo(circle, degreesOf(sector.start), degreesOf(sector.span()));
        path.closeSubpath();
        painter.setBrush(colour);
        painter.drawPath(path);
    };
    // The sectors are drawn in this order, so where they overlap, a later one paints over an
    // earlier one.
    drawSector(m_pie->wasted, wastedSpaceColour());
    drawSector(m_pie->free, freeSpaceColour());
    drawSector(m_pie->used, usedSpaceColour());
}

} // namespace sweepora
