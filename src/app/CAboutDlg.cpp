#include "app/CAboutDlg.h"

#include "framework/StringTable.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The program's icon, drawn: a sheet with text lines under a magnifying glass.
QPixmap appIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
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
    painter.drawLine(QPointF(45.5, 47.5), QPointF(56, 58));
    return pixmap;
}

// Dialog units of the desktop font, as the template gives positions in them.
QRect dialogRect(const QFontMetrics& metrics, int x, int y, int width, int height)
{
    const double unitX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
                         / 52.0 / 4.0;
    const double unitY = metrics.height() / 8.0;
    return QRect(qRound(x * unitX), qRound(y * unitY), qRound(width * unitX), qRound(height * unitY));
}

QLabel* addLabel(QWidget* parent, const QString& text, const QRect& geometry, int id = 0)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    if (id != 0)
        label->setObjectName(QString::number(id));
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Info über Varemo"));
    const QFontMetrics metrics = fontMetrics();
    setFixedSize(dialogRect(metrics, 0, 0, 286, 62).size());
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon(32));
    icon->setGeometry(dialogRect(metrics, 11, 17, 20, 20).adjusted(0, 0, 8, 8));
    addLabel(this, QStringLiteral("Varemo    Version"), dialogRect(metrics, 40, 10, 73, 8));
    addLabel(this, QStringLiteral("Copyright © 2026 die Entwickler von Varemo"), dialogRect(metrics, 40, 25, 234, 8));
    addLabel(this, QStringLiteral("Static"), dialogRect(metrics, 119, 10, 93, 8), 1008);
    addLabel(this, QStringLiteral("IDC_DEBUG_RELEASE"), dialogRect(metrics, 40, 39, 56, 8), 1009);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setGeometry(dialogRect(metrics, 229, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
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
    return QStringLiteral("%1,%2,%3,%4")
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
