// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main/PreviewPane.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace sweepora {
namespace {

// Text shown as plain text is cut at this size: a preview, not an editor.
constexpr qint64 kTextPreviewLimit = 1024 * 1024;

// Endings the browser renders on its own from a local file.
bool browserShowsDirectly(const QString &suffix)
{
    static const QStringList direct = {
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtm"), QStringLiteral("shtml"),
        QStringLiteral("txt"), QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("ico"), QStringLiteral("wav"),
    };
    return direct.contains(suffix.toLower());
}

// A file's own page: a local file with one of the page endings.
bool isFilePage(const QUrl &url)
{
    static const QStringList pages = {QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("shtm"),
                                      QStringLiteral("shtml")};
    return url.isLocalFile() && pages.contains(QFileInfo(url.toLocalFile()).suffix().toLower());
}

// The pane's own pages carry this mark, so that the palette's colours are
// given to them and to plain text, and to nothing else.
constexpr char ownPageMark[] = "<meta name=\"sweepora-own-page\">";

QString escapedNote(const QString &fileName)
{
    return QStringLiteral("<html><head>%1</head><body style=\"font-family: sans-serif; margin: 2em\">"
                          "<p>No preview for this kind of file:</p><p><b>%2</b></p></body></html>")
        .arg(QLatin1String(ownPageMark), fileName.toHtmlEscaped());
}

QString cssColour(const QColor &colour)
{
    return colour.toRgb().name(QColor::HexRgb);
}

// Script that colours a plain-text document or one of the pane's own pages
// (and leaves every other page alone); run again it updates the colours.
QString paletteScript(const QPalette &palette)
{
    const QString css = QStringLiteral("html, body { background: %1 !important; color: %2 !important; }"
                                       " ::selection { background: %3; color: %4; }")
                            .arg(cssColour(palette.color(QPalette::Active, QPalette::Base)),
                                 cssColour(palette.color(QPalette::Active, QPalette::Text)),
                                 cssColour(palette.color(QPalette::Active, QPalette::Highlight)),
                                 cssColour(palette.color(QPalette::Active, QPalette::HighlightedText)));
    return QStringLiteral("(function () {"
                          " if (document.contentType !== 'text/plain'"
                          "     && !document.querySelector('meta[name=\"sweepora-own-page\"]')) return;"
                          " var style = document.getElementById('sweepora-palette');"
                          " if (!style) {"
                          "   style = document.createElement('style');"
                          "   style.id = 'sweepora-palette';"
                          "   (document.head || document.documentElement).appendChild(style);"
                          " }"
                          " style.textContent = '%1';"
                          "})();")
        .arg(css);
}

constexpr char paletteScriptName[] = "sweepora-palette";

} // namespace

PreviewPane::PreviewPane(QWidget *parent)
    : QWebEngineView(parent),
      // Off the record: previews leave no cache or history in the home folder.
      m_profile(new QWebEngineProfile(this))
{
    auto *page = new QWebEnginePage(m_profile, this);
    // Children are deleted in the order they were added, and a page must go
    // before its profile: the profile moves behind the page.
    m_profile->setParent(nullptr);
    m_profile->setParent(this);
    setPage(page);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);

    // A file's own page is shown as a browser shows it, on white where it
    // gives no background; everything else stands on the palette's base
    // from the start of its load, so that no white flashes up before the
    // colours are applied.
    connect(page, &QWebEnginePage::loadStarted, this, [this, page] {
        page->setBackgroundColor(isFilePage(url()) ? QColor(Qt::white)
                                                   : palette().color(QPalette::Active, QPalette::Base));
    });
    followPalette();

    // A page may still ask for a download (a link, a page that redirects to
    // a document): never start one, and say why in the pane.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest *download) {
                qWarning("Preview refused a download of %s",
                         qUtf8Printable(download->url().toDisplayString()));
                download->cancel();
                setHtml(escapedNote(QFileInfo(download->url().toLocalFile()).fileName()));
            });
}

void PreviewPane::followPalette()
{
    const QString source = paletteScript(palette());
    QWebEngineScriptCollection &scripts = page()->scripts();
    for (const QWebEngineScript &old : scripts.find(QLatin1String(paletteScriptName)))
        scripts.remove(old);
    QWebEngineScript script;
    script.setName(QLatin1String(paletteScriptName));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    scripts.insert(script);
    // The page shown now takes the new colours as it stands.
    page()->runJavaScript(source, QWebEngineScript::ApplicationWorld);
    if (!isFilePage(url()))
        page()->setBackgroundColor(palette().color(QPalette::Active, QPalette::Base));
}

void PreviewPane::changeEvent(QEvent *event)
{
    QWebEngineView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void PreviewPane::showFile(const QByteArray &path)
{
    const QString name = QFile::decodeName(path);
    m_currentFile = name;
    const QFileInfo info(name);
    const QUrl url = QUrl::fromLocalFile(name);
    if (browserShowsDirectly(info.suffix())) {
        setUrl(url);
        return;
    }
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (type.inherits(QStringLiteral("text/plain"))) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Cannot open %s for preview: %s", qUtf8Printable(name), qUtf8Printable(file.errorString()));
            return; // the pane keeps what it shows
        }
        page()->setContent(file.read(kTextPreviewLimit), QStringLiteral("text/plain;charset=utf-8"), url);
        return;
    }
    setHtml(escapedNote(info.fileName()));
}

} // namespace sweepora
