/*
 * Builds four labels as the bar's panes and reports their texts: pane 0 is an ordinary stretching
 * widget, panes 1 to 3 are framed permanent widgets on the right, and the bar's own tool-tip event
 * picks the tip of the pane under the mouse.
 */
#include "ui/CMyStatusBar.h"

#include "framework/StringTable.h"
#include "ui/TipText.h"

#include <QHelpEvent>
#include <QLabel>

namespace {

// Index 0 has no string, so pane 0 has no tip and PaneTip refuses it.
constexpr int PANE_IDS[] = {0, IDS_FILE_COUNT, IDS_ERROR_COUNT, IDS_MARKED_PANE};
constexpr int PANE_WIDTHS[] = {0, 110, 40, 0};  // 0: as wide as its text

} // namespace

CMyStatusBar::CMyStatusBar(QWidget* parent) : QStatusBar(parent)
{
    for (int i = 0; i < PANE_COUNT; ++i) {
        m_panes[i] = new QLabel(this);
        m_panes[i]->setObjectName(QString::number(PANE_IDS[i]));
        if (i == 0) {
            addWidget(m_panes[i], 1);
            continue;
        }
        // Wider counts widen their pane: nothing is cut off.
        m_panes[i]->setMinimumWidth(PANE_WIDTHS[i]);
        m_panes[i]->setFrameShape(QFrame::StyledPanel);
        m_panes[i]->setFrameShadow(QFrame::Sunken);
        m_panes[i]->setAccessibleDescription(PaneTip(i));
        addPermanentWidget(m_panes[i]);
    }
    // The marked pane starts hidden; SetPaneText shows it once it gets a text.
    m_panes[PANE_COUNT - 1]->hide();
}

void CMyStatusBar::SetPaneText(int index, const QString& text)
{
    m_panes[index]->setText(text);
    if (index == PANE_COUNT - 1)
        m_panes[index]->setVisible(!text.isEmpty());
}

QString CMyStatusBar::GetPaneText(int index) const
{
    return m_panes[index]->text();
}

QString CMyStatusBar::PaneTip(int index) const
{
    if (index <= 0 || index >= PANE_COUNT)
        return {};
    // Everything after the first line break: "A\nB" gives "B", and a string without one gives an
    // empty tip.
    return LoadString(PANE_IDS[index]).section(u'\n', 1);
}

bool CMyStatusBar::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QStatusBar::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    QString tip;
    // Hidden panes are skipped, so the marked pane explains nothing while it shows nothing;
    // outside every pane the tip stays empty.
    for (int i = 1; i < PANE_COUNT; ++i) {
        if (m_panes[i]->isVisible() && m_panes[i]->geometry().contains(help->pos()))
            tip = PaneTip(i);
    }
    ShowTip(help->globalPos(), tip, this);
    // The event counts as handled, so QStatusBar never handles a tool-tip event here.
    return true;
}
