#include "ui/SearchForm.h"

#include "document/CVaremoDoc.h"
#include "framework/CArchive.h"
#include "framework/StringTable.h"
#include "ui/CMyTitel.h"
#include "ui/DialogUnits.h"
#include "ui/RelativeDate.h"
#include "ui/SizeTip.h"
#include "ui/TextLengthValidator.h"
#include "ui/TipText.h"
#include "util/BrowseForFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <unistd.h>

namespace {

enum class Kind { Label, Edit, SizeEdit, Button, Group, Check, Combo, Picker, Titel };

}  // namespace

// One control of the form's template: position and size in dialog units. An
// edit, combo or picker is named for screen readers after what stands before it.
struct SearchForm::FormControl
{
    int id;  // 0: a label or group box
    Kind kind;
    const char* caption;
    int x, y, width, height;
    const char* accessibleName = nullptr;
};

namespace {

// In template order, which is also the tab order.
using FormControl = SearchForm::FormControl;
const FormControl CONTROLS[] = {
    {0, Kind::Label, "Dateinamen", 4, 21, 39, 8},
    {2001, Kind::Edit, "", 47, 20, 401, 12, "Dateinamen"},
    {0, Kind::Label, "Suchstrings", 4, 35, 38, 8},
    {2000, Kind::Edit, "", 47, 34, 401, 12, "Suchstrings"},
    {0, Kind::Label, "Verzeichnis", 4, 49, 37, 8},
    {2006, Kind::Edit, "", 47, 48, 401, 12, "Verzeichnis"},
    {2011, Kind::Button, "...", 453, 48, 15, 12},
    {0, Kind::Group, "Optionen", 472, 0, 133, 83},
    {2007, Kind::Check, "Mit Unterverzeichnissen", 477, 14, 91, 10},
    {2008, Kind::Check, "Groß-/Kleinschreibung beachten", 477, 25, 119, 10},
    {2009, Kind::Check, "Doppelte Dateien suchen", 477, 36, 97, 10},
    {2010, Kind::Check, "UNICODE berücksichtigen", 477, 47, 101, 10},
    {0, Kind::Group, "Änderungsdatum", 4, 65, 245, 46},
    {1012, Kind::Check, "Änderungsdatum verwenden", 10, 76, 107, 10},
    {1023, Kind::Combo, "", 148, 73, 94, 13, "Änderungsdatum Zeitraum"},
    {0, Kind::Label, "von", 10, 92, 13, 8},
    {1010, Kind::Picker, "", 28, 90, 94, 13, "Änderungsdatum von"},
    {0, Kind::Label, "bis", 134, 92, 10, 8},
    {1011, Kind::Picker, "", 148, 90, 94, 13, "Änderungsdatum bis"},
    {0, Kind::Group, "Dateigröße (Bytes)", 253, 65, 215, 46},
    {1013, Kind::Check, "Dateigröße verwenden", 259, 76, 88, 10},
    {0, Kind::Label, "von", 257, 92, 13, 8},
    {2002, Kind::SizeEdit, "", 276, 90, 29, 13, "Dateigröße von"},
    {1015, Kind::Combo, "", 307, 90, 43, 13, "Dateigröße von Einheit"},
    {0, Kind::Label, "bis", 373, 92, 10, 8},
    {2003, Kind::SizeEdit, "", 387, 90, 29, 13, "Dateigröße bis"},
    {1016, Kind::Combo, "", 418, 90, 43, 13, "Dateigröße bis Einheit"},
    {1017, Kind::Titel, "Doppelklick auf einen Listeneintrag öffnet den Explorer mit der markierten Datei.", 3, 2, 421,
     12},
    {1024, Kind::Button, "Suchen", 484, 91, 94, 14},
    {2012, Kind::Check, "Auch in Verzeichnisnamen suchen", 477, 57, 125, 10},
};

constexpr int TEMPLATE_WIDTH = 608;
constexpr int TEMPLATE_HEIGHT = 112;
const QString DATE_FORMAT = QStringLiteral("dd.MM.yyyy HH:mm:ss");

struct TextField
{
    int id;
    QString CFormValues::*member;
};
constexpr TextField TEXT_FIELDS[] = {
    {SearchForm::IDC_DIRECTORY, &CFormValues::m_strDirectory},
    {SearchForm::IDC_SEARCH_STRINGS, &CFormValues::m_strSuchstrings},
    {SearchForm::IDC_FILE_NAMES, &CFormValues::m_strFileNames},
    {SearchForm::IDC_SIZE_FROM, &CFormValues::m_strSizeFrom},
    {SearchForm::IDC_SIZE_TO, &CFormValues::m_strSizeTo},
};

struct CheckField
{
    int id;
    bool CFormValues::*member;
};
constexpr CheckField CHECK_FIELDS[] = {
    {SearchForm::IDC_SUBDIRECTORIES, &CFormValues::m_bSubdirectories},
    {SearchForm::IDC_CASE_SENSITIVE, &CFormValues::m_bCaseSensitive},
    {SearchForm::IDC_USE_DATE, &CFormValues::m_bUseDate},
    {SearchForm::IDC_USE_SIZE, &CFormValues::m_bUseSize},
    {SearchForm::IDC_DUPLICATES, &CFormValues::m_bDuplicates},
    {SearchForm::IDC_UNICODE, &CFormValues::m_bUnicode},
    {SearchForm::IDC_DIRECTORY_NAMES, &CFormValues::m_bDirectoryNames},
};

// The pickers hold plain calendar fields: UTC has no daylight-saving gaps.
QDateTime ToQDateTime(const COleDateTime& value)
{
    COleDateTime::Parts parts {};
    if (!value.GetParts(parts))
        return {};
    return QDateTime(QDate(parts.year, parts.month, parts.day), QTime(parts.hour, parts.minute, parts.second), Qt::UTC);
}

COleDateTime FromQDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    return COleDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

QString StripAmpersand(QString caption)
{
    return caption.remove(u'&');
}

}  // namespace

SearchForm::SearchForm(CVaremoDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_now(&COleDateTime::GetCurrentTime)
{
    m_pickFolder = [this](const QString& title, QString& path) { return BrowseForFolder(this, title, path); };
    m_showMessage = [this](int stringId) {
        QMessageBox::warning(this, LoadString(IDS_APP_TITLE), LoadString(stringId));
    };
    CreateControls();
    FillCombos();
    ConnectControls();
}

void SearchForm::CreateControls()
{
    const DialogUnits units(font());
    m_templateSize = units.toPixels(0, 0, TEMPLATE_WIDTH, TEMPLATE_HEIGHT).size();
    QLabel* pendingLabel = nullptr;
    std::vector<QWidget*> created;
    for (const FormControl& spec : CONTROLS) {
        QWidget* control = CreateControl(spec);
        created.push_back(control);
        QRect place = units.toPixels(spec.x, spec.y, spec.width, spec.height);
        // Captions keep their whole text in wider UI fonts.
        if (spec.kind == Kind::Label || spec.kind == Kind::Check)
            place.setWidth(std::max(place.width(), control->sizeHint().width()));
        if (spec.kind == Kind::Combo)
            place.setHeight(std::max(place.height(), control->sizeHint().height()));
        control->setGeometry(place);
        if (spec.id != 0) {
            control->setObjectName(QString::number(spec.id));
            control->setAccessibleName(spec.accessibleName ? QString::fromUtf8(spec.accessibleName)
                                                           : StripAmpersand(QString::fromUtf8(spec.caption)));
            control->installEventFilter(this);
        }
        if (pendingLabel && spec.accessibleName && spec.kind != Kind::Combo)
            pendingLabel->setBuddy(control);
        pendingLabel = spec.kind == Kind::Label ? static_cast<QLabel*>(control) : nullptr;
    }
    WidenGroupsToContent(units, created);
    // Widened captions and groups may reach past the template's right edge.
    m_templateSize = m_templateSize.expandedTo(QSize(childrenRect().right() + units.baseX(), 0));
    setMinimumSize(m_templateSize);
    m_cbRelativeDate = static_cast<QComboBox*>(Control(IDC_RELATIVE_DATE));
    m_wndTitel = static_cast<CMyTitel*>(Control(IDC_TITEL));
    m_cbSizeUnitFrom = static_cast<QComboBox*>(Control(IDC_SIZE_UNIT_FROM));
    m_cbSizeUnitTo = static_cast<QComboBox*>(Control(IDC_SIZE_UNIT_TO));
    m_dtcDateTo = static_cast<QDateTimeEdit*>(Control(IDC_DATE_TO));
    m_dtcDateFrom = static_cast<QDateTimeEdit*>(Control(IDC_DATE_FROM));
    m_btnSearch = static_cast<QPushButton*>(Control(IDC_SEARCH));
    Control(IDC_BROWSE)->setAccessibleDescription(OnToolTipText(IDC_BROWSE));
}

// A caption widened for the UI font keeps a margin inside its group box.
void SearchForm::WidenGroupsToContent(const DialogUnits& units, const std::vector<QWidget*>& children)
{
    for (std::size_t g = 0; g < children.size(); ++g) {
        auto* group = qobject_cast<QGroupBox*>(children[g]);
        if (!group)
            continue;
        const FormControl& groupSpec = CONTROLS[g];
        const QRect area(groupSpec.x, groupSpec.y, groupSpec.width, groupSpec.height);
        int right = group->geometry().right();
        for (std::size_t c = 0; c < children.size(); ++c) {
            const FormControl& spec = CONTROLS[c];
            if (c != g && area.contains(QRect(spec.x, spec.y, spec.width, spec.height)))
                right = std::max(right, children[c]->geometry().right() + units.baseX());
        }
        group->resize(right - group->x() + 1, group->height());
    }
}

QWidget* SearchForm::CreateControl(const FormControl& spec)
{
    const QString caption = QString::fromUtf8(spec.caption);
    switch (spec.kind) {
    case Kind::Label: return new QLabel(caption, this);
    case Kind::Edit: return new QLineEdit(this);
    case Kind::SizeEdit: {
        auto* edit = new QLineEdit(this);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    case Kind::Button: return new QPushButton(caption, this);
    case Kind::Group: {
        // The frame line runs through the middle of the title, as on the
        // template, so controls placed just below the title stay inside.
        auto* group = new QGroupBox(caption, this);
        group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
                                            " margin-top: 0.5em; }"
                                            "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                                            " padding: 0 2px; }"));
        return group;
    }
    case Kind::Check: return new QCheckBox(caption, this);
    case Kind::Combo: return new QComboBox(this);
    case Kind::Picker: {
        auto* picker = new QDateTimeEdit(this);
        picker->setTimeSpec(Qt::UTC);
        picker->setMinimumDate(QDate(100, 1, 1));
        picker->setCalendarPopup(true);
        return picker;
    }
    case Kind::Titel: return new CMyTitel(caption, this);
    }
    return nullptr;
}

// A field holds what a document can hold. Qt would cut a longer text to
// maxLength without a word; one character more than the cap shows that the
// insertion was too long, and the validator refuses it as a whole.
void SearchForm::LimitTextFields()
{
    constexpr int limit = static_cast<int>(CArchive::MAX_TEXT_LENGTH);
    for (const TextField& field : TEXT_FIELDS) {
        auto* edit = static_cast<QLineEdit*>(Control(field.id));
        edit->setMaxLength(limit + 1);
        edit->setValidator(new TextLengthValidator(limit, edit));
        connect(edit, &QLineEdit::inputRejected, this, &SearchForm::OnTextRefused);
    }
}

// Both the cut and the refusal of one insertion report it: one message, shown
// after the edit has finished.
void SearchForm::OnTextRefused()
{
    if (std::exchange(m_bRefusalPending, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bRefusalPending = false;
            m_showMessage(IDS_TEXT_TOO_LONG);
        },
        Qt::QueuedConnection);
}

void SearchForm::ConnectControls()
{
    LimitTextFields();
    for (const TextField& field : TEXT_FIELDS) {
        auto* edit = static_cast<QLineEdit*>(Control(field.id));
        connect(edit, &QLineEdit::textChanged, this, &SearchForm::OnFieldChanged);
        connect(edit, &QLineEdit::returnPressed, this, [this] {
            if (m_btnSearch->isEnabled())
                OnSearch();
        });
    }
    for (const CheckField& field : CHECK_FIELDS) {
        if (field.id != IDC_DIRECTORY_NAMES)
            connect(static_cast<QCheckBox*>(Control(field.id)), &QCheckBox::toggled, this, &SearchForm::OnFieldChanged);
    }
    // This option never marked the document modified; it still belongs to it.
    connect(static_cast<QCheckBox*>(Control(IDC_DIRECTORY_NAMES)), &QCheckBox::toggled, this, [this] {
        if (!m_bExchanging)
            UpdateData(true);
    });
    for (QComboBox* unit : {m_cbSizeUnitFrom, m_cbSizeUnitTo})
        connect(unit, &QComboBox::currentIndexChanged, this, &SearchForm::OnFieldChanged);
    for (QDateTimeEdit* picker : {m_dtcDateFrom, m_dtcDateTo})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, &SearchForm::OnFieldChanged);
    connect(m_cbRelativeDate, &QComboBox::activated, this, &SearchForm::OnSelchangeRelativeDate);
    connect(m_btnSearch, &QPushButton::clicked, this, &SearchForm::OnSearch);
    connect(static_cast<QPushButton*>(Control(IDC_BROWSE)), &QPushButton::clicked, this, &SearchForm::OnBrowse);
}

QWidget* SearchForm::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

// Empties and refills the three combos, each on its first entry.
void SearchForm::FillCombos()
{
    const bool exchanging = std::exchange(m_bExchanging, true);
    for (QComboBox* unit : {m_cbSizeUnitFrom, m_cbSizeUnitTo}) {
        unit->clear();
        unit->addItems({QStringLiteral("Byte"), QStringLiteral("KByte"), QStringLiteral("MByte")});
        unit->setCurrentIndex(0);
    }
    m_cbRelativeDate->clear();
    const QStringList choices = RelativeDateChoices();
    for (int i = 0; i < choices.size(); ++i)
        m_cbRelativeDate->addItem(choices[i], i);
    m_cbRelativeDate->setCurrentIndex(0);
    m_bExchanging = exchanging;
}

void SearchForm::OnInitialUpdate()
{
    UpdateData(false);
    m_dtcDateFrom->setDisplayFormat(DATE_FORMAT);
    m_dtcDateTo->setDisplayFormat(DATE_FORMAT);
    if (!m_doc.m_bLoaded)
        SetNewDocumentDefaults();
    UpdateData(false);
}

void SearchForm::SetNewDocumentDefaults()
{
    CFormValues values;
    values.m_bSubdirectories = true;
    RelativeDateRange(0, m_now(), values.m_dateFrom, values.m_dateTo);
    FillCombos();
    m_doc.SetForm(values);
}

void SearchForm::UpdateData(bool saveAndValidate)
{
    const bool exchanging = std::exchange(m_bExchanging, true);
    CFormValues values = m_doc.Form();
    ExchangeTexts(values, saveAndValidate);
    ExchangeChecks(values, saveAndValidate);
    ExchangeDates(values, saveAndValidate);
    ExchangeUnits(values, saveAndValidate);
    if (saveAndValidate)
        m_doc.SetForm(values);
    m_bExchanging = exchanging;
}

void SearchForm::ExchangeTexts(CFormValues& values, bool save)
{
    for (const TextField& field : TEXT_FIELDS) {
        auto* edit = static_cast<QLineEdit*>(Control(field.id));
        if (save)
            values.*field.member = edit->text();
        else if (edit->text() != values.*field.member)
            edit->setText(values.*field.member);
    }
}

void SearchForm::ExchangeChecks(CFormValues& values, bool save)
{
    for (const CheckField& field : CHECK_FIELDS) {
        auto* check = static_cast<QCheckBox*>(Control(field.id));
        if (save)
            values.*field.member = check->isChecked();
        else
            check->setChecked(values.*field.member);
    }
}

// A date the picker cannot show (invalid or null) leaves the picker as it is.
void SearchForm::ExchangeDates(CFormValues& values, bool save)
{
    const std::pair<QDateTimeEdit*, COleDateTime*> dates[] = {{m_dtcDateFrom, &values.m_dateFrom},
                                                              {m_dtcDateTo, &values.m_dateTo}};
    for (const auto& [picker, value] : dates) {
        if (save) {
            *value = FromQDateTime(picker->dateTime());
        } else if (const QDateTime shown = ToQDateTime(*value); shown.isValid()) {
            picker->setDateTime(shown);
        }
    }
}

void SearchForm::ExchangeUnits(CFormValues& values, bool save)
{
    if (save) {
        values.m_nSizeUnitFrom = m_cbSizeUnitFrom->currentIndex();
        values.m_nSizeUnitTo = m_cbSizeUnitTo->currentIndex();
    } else {
        m_cbSizeUnitFrom->setCurrentIndex(values.m_nSizeUnitFrom);
        m_cbSizeUnitTo->setCurrentIndex(values.m_nSizeUnitTo);
    }
}

void SearchForm::OnSearch()
{
    UpdateData(true);
    emit searchRequested();
}

void SearchForm::SetSearchEnabled(bool enabled)
{
    m_btnSearch->setEnabled(enabled);
}

bool SearchForm::DirectoryExists() const
{
    QString path = static_cast<QLineEdit*>(Control(IDC_DIRECTORY))->text();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), F_OK) == 0;
}

void SearchForm::OnFieldChanged()
{
    if (m_bExchanging)
        return;
    UpdateData(true);
    m_doc.SetModifiedFlag(true);
    m_doc.UpdateTitleMarker();
}

void SearchForm::OnBrowse()
{
    UpdateData(true);
    QString path = m_doc.Form().m_strDirectory;
    if (m_pickFolder(LoadString(IDS_CHOOSE_DIRECTORY), path) != 1)
        return;
    CFormValues values = m_doc.Form();
    values.m_strDirectory = path;
    m_doc.SetForm(values);
    UpdateData(false);
    OnFieldChanged();
}

void SearchForm::OnSelchangeRelativeDate()
{
    const int index = m_cbRelativeDate->currentIndex();
    if (index < 0)
        return;
    UpdateData(true);
    CFormValues values = m_doc.Form();
    RelativeDateRange(m_cbRelativeDate->itemData(index).toInt(), m_now(), values.m_dateFrom, values.m_dateTo);
    m_doc.SetForm(values);
    UpdateData(false);
    OnFieldChanged();
}

QString SearchForm::OnToolTipText(int id)
{
    if (id == 0)
        return {};
    if (id == IDC_SIZE_FROM || id == IDC_SIZE_TO) {
        const auto* edit = static_cast<QLineEdit*>(Control(id));
        const QComboBox* unit = id == IDC_SIZE_FROM ? m_cbSizeUnitFrom : m_cbSizeUnitTo;
        QString tip;
        int messageId = 0;
        if (!SizeTipText(edit->text(), unit->currentIndex(), tip, messageId) && messageId != 0)
            m_showMessage(messageId);
        return tip;
    }
    return LoadString(id).section(u'\n', 1, 1).replace(u'\r', u'\n');
}

bool SearchForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::eventFilter(watched, event);
    auto* control = static_cast<QWidget*>(watched);
    ShowTip(static_cast<QHelpEvent*>(event)->globalPos(), OnToolTipText(control->objectName().toInt()), control);
    return true;
}
