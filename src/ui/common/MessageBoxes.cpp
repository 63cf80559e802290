// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/MessageBoxes.h"

namespace sweepora {
namespace {

// CRLF is replaced before lone CRs; in the other order "a\r\nb" would become "a\n\nb", with an
// extra blank line.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace

QString applicationTitle()
{
    return QStringLiteral("Sweepora");
}

void showMessage(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon,
                 const QString &informative)
{
    // An empty title falls back to the application's title.
    QMessageBox box(icon, title.isEmpty() ? applicationTitle() : title, displayText(text),
                    QMessageBox::Ok, parent);
    // Every box gets the same object name, so tests can find whichever box is open.
    box.setObjectName(QStringLiteral("messageBox"));
    box.setInformativeText(informative);
    box.exec();
}

bool askYesNo(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon,
              bool defaultYes, const QString &details, const QString &informative)
{
    QMessageBox box(icon, title.isEmpty() ? applicationTitle() : title, displayText(text),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    box.setInformativeText(informative);
    // Left unset when empty, so the box offers no details section with nothing in it.
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setDefaultButton(defaultYes ? QMessageBox::Yes : QMessageBox::No);
    // Escape, and closing the box, count as No whichever button is the default.
    box.setEscapeButton(QMessageBox::No);
    // Every answer other than Yes, a closed box included, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace sweepora
