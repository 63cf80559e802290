// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWebEngineView>

class QWebEngineProfile;

namespace sweepora {

// The main window's preview pane: an embedded browser that shows a local
// file. Kinds the browser shows by itself (pages, pictures, sound, plain
// text) are opened directly; other text files are shown as plain text; for
// anything else (word-processor documents, spreadsheets, MIDI…) the pane
// shows a short note instead of starting a download or asking anything.
//
// The pane's own pages (the note, an empty pane) and plain text (the
// deleted-files report among them) are shown in the palette's base and text
// colours, and follow a change of palette while shown; a file's own page
// keeps its own colours, on white where it sets none.
class PreviewPane : public QWebEngineView
{
    Q_OBJECT

public:
    explicit PreviewPane(QWidget *parent = nullptr);

    // Shows the local file `path` (bytes as the file system names it).
    void showFile(const QByteArray &path);

    // The path last asked for, for tests and diagnostics.
    QString currentFile() const { return m_currentFile; }

protected:
    void changeEvent(QEvent *event) override;

private:
    // Sets the colours of the pane's own pages and plain text from the
    // palette: for the page shown and for every page loaded after.
    void followPalette();

    QWebEngineProfile *m_profile;
    QString m_currentFile;
};

} // namespace sweepora
