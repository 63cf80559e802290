// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/LinkLabel.h"

#include "ui/common/Contrast.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace sweepora {

LinkLabel::LinkLabel(const QString &text, const QUrl &tag, QWidget *parent)
    : QLabel(text, parent)
    , m_tag(tag)
{
    // Plain text, so the label's text is never read as markup.
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    // Tab focus lets the keyboard reach the label, which keyPressEvent needs in order to emit
    // clicked().
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tag.toDisplayString(QUrl::PreferLocalFile));
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    chooseColour();
}

// Compares the active Link colour with the active Window colour. Below minimumTextContrast it
// falls back to WindowText, and the role is only set when it differs from the current one.
void LinkLabel::chooseColour()
{
    const QPalette colours = palette();
    const bool readable = contrastRatio(colours.color(QPalette::Active, QPalette::Link),
                                        colours.color(QPalette::Active, QPalette::Window))
        >= minimumTextContrast;
    const QPalette::ColorRole role = readable ? QPalette::Link : QPalette::WindowText;
    if (foregroundRole() != role)
        setForegroundRole(role);
}

void LinkLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The base class handles the change first; then a new palette makes the label choose its
    // colour again.
    if (event->type() == QEvent::PaletteChange)
        chooseColour();
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Remembers the press only for the left button; mouseReleaseEvent needs it to count a click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the label, so pressing, dragging off
    // and releasing emits nothing.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    // Return, Enter and Space activate the label; every other key goes to QLabel.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        emit clicked();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

} // namespace sweepora
