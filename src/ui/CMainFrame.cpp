#include "ui/CMainFrame.h"

#include "framework/CRecentFileList.h"
#include "framework/StringTable.h"
#include "model/CVaremoDoc.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QStatusBar>

namespace {

// The filter name is the fourth field of the document string.
QString fileFilter()
{
    return LoadString(IDS_DOC_TEMPLATE).section(u'\n', 3, 3) + QStringLiteral(";;Alle Dateien (*)");
}

// The part after "\n" of a pane's string.
QString paneTip(int stringId)
{
    return LoadString(stringId).section(u'\n', 1);
}

const QString DOC_SUFFIX = QStringLiteral("vrx");

QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

CMainFrame::CMainFrame(CVaremoDoc& doc, CRecentFileList& recentFiles)
    : m_doc(doc), m_recentFiles(recentFiles)
{
    m_doc.AddView(&m_formValues);
    CreateFileMenu();
    CreateStatusBar();
    setAcceptDrops(true);
    resize(900, 650);
}

void CMainFrame::CreateFileMenu()
{
    m_pFileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    m_pFileMenu->addAction(QStringLiteral("&Neu"), QKeySequence(Qt::CTRL | Qt::Key_N), this,
                           [this] { m_doc.NewDocument(); });
    m_pFileMenu->addAction(QStringLiteral("Ö&ffnen..."), QKeySequence(Qt::CTRL | Qt::Key_O), this,
                           &CMainFrame::OnFileOpen);
    m_pFileMenu->addAction(QStringLiteral("S&peichern"), QKeySequence(Qt::CTRL | Qt::Key_S), this,
                           [this] { m_doc.DoFileSave(); });
    m_pFileMenu->addAction(QStringLiteral("Speichern &unter..."), this, [this] { m_doc.DoSave(QString()); });
    m_pFileMenu->addSeparator();
    m_pExitSeparator = m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(QStringLiteral("&Beenden"), this, &QWidget::close);
    RebuildRecentFileMenu();
}

void CMainFrame::CreateStatusBar()
{
    m_pStatusText = new QLabel(LoadString(IDS_IDLE_MESSAGE));
    m_pFileCount = new QLabel;
    m_pFileCount->setFixedWidth(110);
    m_pFileCount->setToolTip(paneTip(IDS_FILE_COUNT));
    m_pErrorCount = new QLabel;
    m_pErrorCount->setFixedWidth(40);
    m_pErrorCount->setToolTip(paneTip(IDS_ERROR_COUNT));
    statusBar()->addWidget(m_pStatusText, 1);
    statusBar()->addPermanentWidget(m_pFileCount);
    statusBar()->addPermanentWidget(m_pErrorCount);
    SetFileCount(0);
    SetErrorCount(0);
}

// The recent files stand between the two separators; with none, a greyed
// "Letzte Datei" holds their place.
void CMainFrame::RebuildRecentFileMenu()
{
    // Later: the action that opened a recent file may still be emitting.
    for (QAction* action : std::as_const(m_recentActions)) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    for (int i = 0; i < m_recentFiles.GetCount(); ++i) {
        auto* action = new QAction(m_recentFiles.GetMenuText(i), m_pFileMenu);
        action->setStatusTip(m_recentFiles[i]);
        connect(action, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
        m_recentActions.append(action);
    }
    if (m_recentActions.isEmpty()) {
        auto* placeholder = new QAction(QStringLiteral("Letzte Datei"), m_pFileMenu);
        placeholder->setEnabled(false);
        m_recentActions.append(placeholder);
    }
    m_pFileMenu->insertActions(m_pExitSeparator, m_recentActions);
}

void CMainFrame::OnFileOpen()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Öffnen"), QString(), fileFilter());
    if (!path.isEmpty())
        m_doc.OpenDocument(path);
}

// A recent file that is gone leaves the list.
void CMainFrame::OnOpenRecentFile(int index)
{
    if (index >= m_recentFiles.GetCount())
        return;
    const QString path = m_recentFiles[index];
    if (!m_doc.OpenDocument(path) && !QFileInfo::exists(path)) {
        m_recentFiles.Remove(index);
        RebuildRecentFileMenu();
    }
}

void CMainFrame::ShowError(const QString& text)
{
    QMessageBox::warning(this, LoadString(IDS_APP_TITLE), text);
}

CDocFrame::Answer CMainFrame::AskYesNoCancel(const QString& question)
{
    switch (QMessageBox::question(this, LoadString(IDS_APP_TITLE), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    default:
        return Cancel;
    }
}

QString CMainFrame::PromptSavePath(const QString& suggestedName)
{
    QFileDialog dialog(this, QStringLiteral("Speichern unter"), suggestedName, fileFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(DOC_SUFFIX);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString CMainFrame::GetWindowTitle() const
{
    return windowTitle();
}

void CMainFrame::SetWindowTitle(const QString& title)
{
    setWindowTitle(title);
}

void CMainFrame::OnDocumentTitleChanged(const QString& title)
{
    setWindowTitle(title + QStringLiteral(" - ") + LoadString(IDS_APP_TITLE));
}

void CMainFrame::AddToRecentFileList(const QString& path)
{
    m_recentFiles.Add(path);
    RebuildRecentFileMenu();
}

void CMainFrame::RaiseCancel()
{
    m_bCancel = true;
}

void CMainFrame::CloseMainWindow()
{
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void CMainFrame::SetStatusText(const QString& text)
{
    m_pStatusText->setText(text);
}

void CMainFrame::SetFileCount(int n)
{
    m_pFileCount->setText(QString::number(n));
}

void CMainFrame::SetErrorCount(int n)
{
    m_pErrorCount->setText(QString::number(n));
}

void CMainFrame::SetProgressStep(int done, int total)
{
    m_pFileCount->setText(QStringLiteral("%1/%2").arg(done).arg(total));
    Progress(done, PROGRESS_POS);
}

// The bar stands right of the caption in the status bar while a phase runs.
void CMainFrame::Progress(int value, int mode, int textId)
{
    if (mode == PROGRESS_POS) {
        if (m_pProgress)
            m_pProgress->setValue(value);
    } else if (mode == PROGRESS_START) {
        delete m_pProgress;
        m_pStatusText->setText(textId ? LoadString(textId) : QString());
        m_pProgress = new QProgressBar;
        m_pProgress->setRange(0, value);
        m_pProgress->setTextVisible(false);
        statusBar()->insertWidget(1, m_pProgress, 2);
    } else if (mode == PROGRESS_STOP) {
        delete m_pProgress;
        m_pProgress = nullptr;
        m_pStatusText->clear();
    }
}

bool CMainFrame::CheckCancel()
{
    QCoreApplication::processEvents();
    return m_bCancel.load();
}

void CMainFrame::ShowMessage(int stringId, const QString& arg)
{
    QMessageBox::warning(this, LoadString(IDS_APP_TITLE), FormatString(stringId, arg));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_doc.CanCloseFrame())
        event->accept();
    else
        event->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Each file opens in turn; with one document the last stays open.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList paths = localFiles(event->mimeData());
    event->acceptProposedAction();
    activateWindow();
    for (const QString& path : paths)
        m_doc.OpenDocument(path);
}
