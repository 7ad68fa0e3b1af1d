#include "app/CAboutDlg.h"

#include "framework/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>

namespace {

// The program's icon, drawn: a sheet with text lines under a magnifying glass.
QPixmap appIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing coordinates below are in a 64 by 64 space; for size 32 the scale is 0.5, so the
    // sheet's corner at (50, 58) lands at (25, 29).
    painter.scale(size / 64.0, size / 64.0);
    QPainterPath sheet;
    sheet.moveTo(12, 6);
    sheet.lineTo(38, 6);
    sheet.lineTo(50, 18);
    sheet.lineTo(50, 58);
    sheet.lineTo(12, 58);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(0x4a, 0x5a, 0x6a), 2));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    painter.setPen(QPen(QColor(0x9a, 0xa8, 0xb5), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(18, 24, 40, 24);
    painter.drawLine(18, 30, 36, 30);
    painter.drawLine(18, 36, 30, 36);
    painter.setPen(QPen(QColor(0x2f, 0x6f, 0xb0), 4));
    painter.setBrush(QColor(0xd8, 0xe8, 0xf8, 0xc0));
    painter.drawEllipse(QPointF(38, 40), 10, 10);
    painter.setPen(QPen(QColor(0x2f, 0x6f, 0xb0), 6, Qt::SolidLine, Qt::RoundCap));
    // The handle starts at (45.5, 47.5), about 10.6 from the lens centre (38, 40), just past its
    // radius of 10, so it meets the rim.
    painter.drawLine(QPointF(45.5, 47.5), QPointF(56, 58));
    return pixmap;
}

QLabel* addLabel(QWidget* parent, const QString& text, int id = 0)
{
    auto* label = new QLabel(text, parent);
    // Plain text, so a translated string holding "<" or "&" shows as written and is not read as
    // markup.
    label->setTextFormat(Qt::PlainText);
    // Id 0 leaves the label unnamed; only the labels that OnInitDialog must find are given a name.
    if (id != 0)
        label->setObjectName(QString::number(id));
    return label;
}

// A link to the folder, opened by the desktop's file manager.
QLabel* addFolderLink(QWidget* parent, const QString& text, const QString& folder)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    // The string must hold %1 where the link goes; the href is the fully encoded file URL and the
    // visible text the HTML-escaped path, so a folder with spaces or "&" still shows and opens
    // correctly.
    label->setText(
        text.arg(QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded), folder.toHtmlEscaped())));
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

}  // namespace

// Fixed in size, so window managers offer no maximise button.
CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(LoadString(IDS_ABOUT_TITLE));
    auto* grid = new QGridLayout(this);
    // The dialog takes the layout's size hint and cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(32));
    // The icon spans rows 0 to 4 of column 0, beside every text row.
    grid->addWidget(icon, 0, 0, 5, 1, Qt::AlignTop);
    grid->addWidget(addLabel(this, LoadString(IDS_ABOUT_VERSION_LABEL)), 0, 1);
    grid->addWidget(addLabel(this, QStringLiteral("Static"), 1008), 0, 2);
    grid->addWidget(addLabel(this, LoadString(IDS_ABOUT_COPYRIGHT)), 1, 1, 1, 2);
    grid->addWidget(addLabel(this, LoadString(IDS_ABOUT_LICENCE)), 2, 1, 1, 2);
    grid->addWidget(addFolderLink(this, LoadString(IDS_ABOUT_DOCUMENTATION), DocumentationFolder()), 3, 1, 1, 2);
    grid->addWidget(addLabel(this, QStringLiteral("IDC_DEBUG_RELEASE"), 1009), 4, 1, 1, 2);
    auto* ok = new QPushButton(LoadString(IDS_OK_BUTTON), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 0, 3, Qt::AlignTop);
    // Column 2 takes all spare width, which keeps the OK button in column 3 at the right edge.
    grid->setColumnStretch(2, 1);
    // Must come after every child exists: findChild would return null for a missing name and the
    // call on it would fail.
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    m_strVersion = GetFileVersionText();
    m_strBuildType = GetBuildTypeText();
    findChild<QLabel*>(QStringLiteral("1008"))->setText(m_strVersion);
    findChild<QLabel*>(QStringLiteral("1009"))->setText(m_strBuildType);
    findChild<QPushButton*>(QStringLiteral("1"))->setFocus();
}

QString CAboutDlg::GetFileVersionText()
{
    // Each arg fills the lowest remaining placeholder, so the four numbers appear in order, joined
    // by points.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(VAREMO_VERSION_MAJOR)
        .arg(VAREMO_VERSION_MINOR)
        .arg(VAREMO_VERSION_PATCH)
        .arg(VAREMO_VERSION_TWEAK);
}

QString CAboutDlg::GetBuildTypeText()
{
#ifdef NDEBUG
    return LoadString(IDS_BUILD_RELEASE);
#else
    return LoadString(IDS_BUILD_DEBUG);
#endif
}

// The project has no web site: its home is the README and the licence text
// that cmake --install puts beside the program's share folder. A program
// that was not installed names where an install would put them.
QString CAboutDlg::DocumentationFolder()
{
    // Looked up beside the executable's folder, so a program in /usr/bin looks in
    // /usr/bin/../share/doc/varemo.
    const QDir installed(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/varemo"));
    if (installed.exists())
        return installed.canonicalPath();
    // The compiled-in folder is returned without checking that it exists.
    return QStringLiteral(VAREMO_DOC_DIR);
}
