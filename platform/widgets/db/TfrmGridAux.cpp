/*
 * Shows one field's value as text, as a picture or as object bytes, and writes an edited value
 * back. Execute sets the inputs and the mode and runs the dialog; the first show event leads to
 * FormShow, which loads the field by the mode's Show method. Typing, opening a file and deleting
 * change just the working copies (the memo text, m_imageBytes, m_oleData with m_oleName) and end
 * in ContentChanged, which swaps the return button for OK and Cancel. Confirm then moves the
 * working copy into the field. Field, DataSource, ReadOnly and the mode must be set before the
 * first show, because loading happens once.
 */
#include "platform/widgets/db/TfrmGridAux.h"

#include "platform/vcl/CompressStream.h"
#include "platform/data/TDataSet.h"
#include "platform/data/TDataSource.h"
#include "platform/text/Codec.h"
#include "platform/text/Exception.h"
#include "platform/text/RegularFile.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/MessageService.h"
#include "platform/widgets/vcl/CaptionBar.h"
#include "platform/vcl/FileOpenErrors.h"
#include "platform/ui/QtWork.h"

#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

namespace {

// Ends the calls that ShowOle and ShowAuto make to each other: ShowOle gives up at the third
// failure. It is one counter for the whole process, so FormShow must reset it for each viewer.
int s_oleFailures = 0;

const QString kTextFilter = QStringLiteral("文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*");

// A filter of the stored "description|pattern|..." form for the Qt file dialog.
QString qtFilter(const QString &filter)
{
    // Even pieces are descriptions and odd ones are patterns. Only the descriptions are kept,
    // because Qt reads the pattern from their parentheses: "文本文件 (*.txt)|*.txt|所有文件 (*.*)|*.*"
    // becomes "文本文件 (*.txt);;所有文件 (*.*)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // The bound i + 1 drops a last description that has no pattern after it; an empty filter
    // therefore gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        result << parts[i];
    return result.join(QStringLiteral(";;"));
}

// The button starts hidden, since the mode is not known yet; setMode reveals the ones its mode
// uses.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &hint, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIconSize(QSize(22, 22));
    button->setIcon(parent->style()->standardIcon(icon));
    button->hide();
    return button;
}

// No layout holds these buttons. placeButtons positions them from the size set here.
QToolButton *panelButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->resize(75, 25);
    return button;
}

// The content of a file the user chose for the field: a plain file only, so that a FIFO or a
// device chosen by mistake neither stops the program nor fills its memory.
QByteArray blobFileBytes(const QString &file)
{
    QString reason;
    std::optional<QByteArray> bytes = qiv::text::readRegularFile(file, qiv::text::kChosenFileLimit, &reason);
    if (!bytes)
        throw EFOpenError(QStringLiteral("无法打开文件 %1：%2").arg(file, reason));
    return std::move(*bytes);
}

} // namespace

TfrmGridAux::TfrmGridAux(QWidget *parent) : QDialog(parent)
{
    resize(332, 341);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setIconSize(QSize(22, 22));
    ToolBtnNew = toolButton(toolBar, QStringLiteral("ToolBtnNew"), QStringLiteral("新建"), QStyle::SP_FileIcon);
    ToolBtnOpen = toolButton(toolBar, QStringLiteral("ToolBtnOpen"), QStringLiteral("打开"), QStyle::SP_DialogOpenButton);
    ToolBtnSaveAs = toolButton(toolBar, QStringLiteral("ToolBtnSaveAs"), QStringLiteral("另存"), QStyle::SP_DialogSaveButton);
    ToolBtnDelete = toolButton(toolBar, QStringLiteral("ToolBtnDelete"), QStringLiteral("删除"), QStyle::SP_TrashIcon);
    ToolBtnAutoZoom = toolButton(toolBar, QStringLiteral("ToolBtnAutoZoom"), QStringLiteral("自动缩放"),
                                 QStyle::SP_TitleBarMaxButton);
    ToolBtnAutoZoom->setCheckable(true);
    ToolBtnExitEdit = toolButton(toolBar, QStringLiteral("ToolBtnExitEdit"), QStringLiteral("退出OLE编辑程序"),
                                 QStyle::SP_DialogCloseButton);
    // QToolBar wraps an added widget in an action, and that action governs its visibility, so the
    // action is hidden and not just the button. The order of the two loops puts the separator
    // between Delete and auto zoom.
    for (QToolButton *b : {ToolBtnOpen, ToolBtnSaveAs, ToolBtnDelete})
        toolBar->addWidget(b)->setVisible(false);
    m_separator = toolBar->addSeparator();
    m_separator->setVisible(false);
    for (QToolButton *b : {ToolBtnAutoZoom, ToolBtnNew, ToolBtnExitEdit})
        toolBar->addWidget(b)->setVisible(false);
    layout->addWidget(toolBar);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Image1 was created without a parent; the scroll area takes ownership of it here.
    ScrollBox1->setWidget(Image1);
    ScrollBox1->hide();
    layout->addWidget(ScrollBox1, 1);

    OleContainer1 = new QLabel(this);
    OleContainer1->setObjectName(QStringLiteral("OleContainer1"));
    OleContainer1->setAlignment(Qt::AlignCenter);
    OleContainer1->hide();
    layout->addWidget(OleContainer1, 1);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFixedHeight(41);
    btnVolta = panelButton(m_panel, QStringLiteral("btnVolta"), QStringLiteral("返回(&R)"));
    btnConf = panelButton(m_panel, QStringLiteral("btnConf"), QStringLiteral("确定(&O)"));
    btnCanc = panelButton(m_panel, QStringLiteral("btnCanc"), QStringLiteral("取消(&C)"));
    btnConf->hide();
    btnCanc->hide();
    layout->addWidget(m_panel);

    // setPlainText in ShowMemo also emits textChanged. The flag keeps that first load from
    // counting as an edit, while a later typed, opened or cleared text does count.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (m_memoBound)
            ContentChanged();
    });
    // This button and Cancel only close the dialog. Writing is left to Confirm, which closes with
    // mrYes.
    connect(btnVolta, &QToolButton::clicked, this, [this] { done(mrOk); });
    connect(btnCanc, &QToolButton::clicked, this, [this] { done(mrCancel); });
    connect(btnConf, &QToolButton::clicked, this, [this] { runGuarded(&TfrmGridAux::Confirm); });
    connect(ToolBtnDelete, &QToolButton::clicked, this, [this] { runGuarded(&TfrmGridAux::DeleteContent); });
    connect(ToolBtnOpen, &QToolButton::clicked, this, [this] { runGuarded(&TfrmGridAux::OpenContent); });
    connect(ToolBtnSaveAs, &QToolButton::clicked, this, [this] { runGuarded(&TfrmGridAux::SaveContentAs); });
    connect(ToolBtnAutoZoom, &QToolButton::toggled, this, [this](bool on) {
        // Auto zoom fits the picture to the box; off shows it at its own size with scroll bars.
        ScrollBox1->setWidgetResizable(on);
        Image1->setScaledContents(on);
        // The label still has the size the box stretched it to, so it must be set back to the size
        // of its pixmap.
        if (!on)
            Image1->adjustSize();
    });
    // No OLE server runs here, so there is no object editing to leave and no object to insert.
    ToolBtnNew->setEnabled(false);
    qiv::controls::CaptionBar::install(this);
}

TfrmGridAux::~TfrmGridAux() = default;

int TfrmGridAux::oleFailures()
{
    return s_oleFailures;
}

// Slots and showEvent call throwing methods through here, because Qt does not support exceptions
// that pass through its event dispatch.
void TfrmGridAux::runGuarded(void (TfrmGridAux::*action)())
{
    qiv::ui::guarded(this, [&] { (this->*action)(); });
}

// Sets the mode and the tool bar only; the Show methods switch the content widgets. ShowAuto calls
// it again while the dialog is open, so it decides the visibility of each button afresh instead of
// only adding some.
void TfrmGridAux::setMode(Mode mode)
{
    m_mode = mode;
    m_separator->setVisible(mode == Mode::Image);
    const auto show = [](QToolButton *b, bool on) {
        // Tool-bar widgets are shown through their actions.
        for (QAction *a : b->parentWidget()->actions()) {
            // Finds the action that wraps this button. Changing the button alone would leave the
            // tool bar's own record of it unchanged.
            if (auto *wa = qobject_cast<QWidgetAction *>(a); wa && wa->defaultWidget() == b)
                wa->setVisible(on);
        }
        b->setVisible(on);
    };
    // Memo mode gets Open, Save as and Delete; image mode adds auto zoom; OLE mode gets Open,
    // Delete and New, the last of which the constructor disabled.
    show(ToolBtnOpen, mode != Mode::None);
    show(ToolBtnSaveAs, mode == Mode::Image || mode == Mode::Memo);
    show(ToolBtnDelete, mode != Mode::None);
    show(ToolBtnAutoZoom, mode == Mode::Image);
    show(ToolBtnNew, mode == Mode::Ole);
    show(ToolBtnExitEdit, false);
}

// False leaves memo mode but does not disturb another mode, and the two setters below follow the
// same rule. Execute depends on it when it calls all three in a row: for an image,
// SetMemoMode(false) changes nothing, SetImageMode(true) sets the mode, and SetOleMode(false)
// leaves it alone.
void TfrmGridAux::SetMemoMode(bool Value)
{
    if (Value == (m_mode == Mode::Memo))
        return;
    setMode(Value ? Mode::Memo : Mode::None);
}

void TfrmGridAux::SetImageMode(bool Value)
{
    if (Value == (m_mode == Mode::Image))
        return;
    setMode(Value ? Mode::Image : Mode::None);
}

void TfrmGridAux::SetOleMode(bool Value)
{
    if (Value == (m_mode == Mode::Ole))
        return;
    setMode(Value ? Mode::Ole : Mode::None);
}

void TfrmGridAux::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again. Loading a second time would replace
    // the user's unsaved edits with the field's value.
    if (m_shown)
        return;
    m_shown = true;
    runGuarded(&TfrmGridAux::FormShow);
}

// The title and content are loaded here and not in the constructor, because the caller fills in
// the public members between the two.
void TfrmGridAux::FormShow()
{
    s_oleFailures = 0;
    setWindowTitle(CaptionText);
    switch (m_mode) {
    case Mode::Memo: ShowMemo(); break;
    case Mode::Image: ShowImage(); break;
    case Mode::Ole: ShowOle(); break;
    case Mode::Auto: ShowAuto(); break;
    case Mode::None: break;
    }
}

void TfrmGridAux::ShowMemo()
{
    Memo1->setPlainText(Field ? Field->AsString() : QString());
    Memo1->show();
    // Must come after setPlainText, or loading the field would already bring up OK and Cancel.
    m_memoBound = true;
    // With no text there is nothing to save or delete; ContentChanged enables both buttons again
    // after an edit.
    if (Memo1->toPlainText().isEmpty()) {
        ToolBtnSaveAs->setEnabled(false);
        ToolBtnDelete->setEnabled(false);
    }
    // Save as is left alone, so a read-only text can still be exported.
    if (ReadOnly) {
        ToolBtnOpen->setEnabled(false);
        ToolBtnDelete->setEnabled(false);
        Memo1->setReadOnly(true);
    }
}

// Decodes into a local image first, so bytes that are no picture throw while the old picture and
// m_imageBytes are still in place. Empty bytes are valid and show a blank label. The original
// bytes are kept, not the decoded image, so Confirm stores them without encoding them again.
void TfrmGridAux::showImageBytes(const QByteArray &bytes)
{
    QImage image;
    if (!bytes.isEmpty() && !image.loadFromData(bytes))
        throw Exception(QStringLiteral("位图图像无效"));
    m_imageBytes = bytes;
    Image1->setPixmap(QPixmap::fromImage(image));
    if (!ToolBtnAutoZoom->isChecked())
        Image1->adjustSize();
}

// Lets the exception for undecodable bytes pass to its caller; ShowAuto uses it as the sign to try
// object data instead.
void TfrmGridAux::ShowImage()
{
    Memo1->hide();
    OleContainer1->hide();
    ScrollBox1->show();
    if (Field)
        showImageBytes(Field->AsBytes());
    // Also true when there is no field, since m_imageBytes then was never filled.
    if (m_imageBytes.isEmpty()) {
        ToolBtnSaveAs->setEnabled(false);
        ToolBtnAutoZoom->setEnabled(false);
        ToolBtnDelete->setEnabled(false);
    }
    if (ReadOnly) {
        ToolBtnOpen->setEnabled(false);
        ToolBtnDelete->setEnabled(false);
    }
}

void TfrmGridAux::showOleData()
{
    // An empty m_oleName is the mark for "no object" here, in SaveOle and in the overwrite
    // question of OpenContent; the size of m_oleData is not what they test.
    OleContainer1->setText(m_oleName.isEmpty() ? QString()
                                               : QStringLiteral("%1\n%2 字节").arg(m_oleName).arg(m_oleData.size()));
}

void TfrmGridAux::ShowOle()
{
    Memo1->hide();
    ScrollBox1->hide();
    OleContainer1->show();
    if (!Field || Field->IsNull()) {
        ToolBtnSaveAs->setEnabled(false);
        ToolBtnDelete->setEnabled(false);
        showOleData();
        return;
    }
    try {
        const QByteArray stored = Field->AsBytes();
        // An empty value that is not null leaves the name empty and so counts as no object.
        if (!stored.isEmpty()) {
            // Data without the compressed container's magic is plain object data, taken as it is.
            m_oleData = qiv::vcl::decompressBytes(stored);
            // The field stores no name, but a name must be set for the data to count as present.
            m_oleName = QStringLiteral("ole");
        }
        if (ReadOnly) {
            ToolBtnOpen->setEnabled(false);
            ToolBtnDelete->setEnabled(false);
            ToolBtnNew->setEnabled(false);
        }
        showOleData();
    } catch (const std::exception &) {
        // For bytes that fail both here and as a picture, the first failure calls ShowAuto, whose
        // picture attempt throws and returns here for the second; the same round leads to the
        // third, which shows the message and stops.
        if (++s_oleFailures >= 3) {
            qiv::ui::messageBox(this, QStringLiteral("gridaux.cannotShow"), QStringLiteral("无法正常显示"), QString());
            ToolBtnOpen->setEnabled(false);
            ToolBtnNew->setEnabled(false);
        } else {
            ShowAuto();
        }
    }
}

// Tries a picture first and takes object data when that throws. An empty field stays in image
// mode, because empty bytes do not throw. setMode precedes each attempt, so that Confirm later
// writes from the view that is showing.
void TfrmGridAux::ShowAuto()
{
    try {
        setMode(Mode::Image);
        ShowImage();
    } catch (const std::exception &) {
        setMode(Mode::Ole);
        ShowOle();
    }
}

void TfrmGridAux::ContentChanged()
{
    if (ReadOnly)
        return;
    btnVolta->hide();
    btnConf->show();
    btnCanc->show();
    // Undoes the disabling that the Show methods did for empty content.
    ToolBtnSaveAs->setEnabled(true);
    ToolBtnDelete->setEnabled(true);
    if (m_mode == Mode::Image)
        ToolBtnAutoZoom->setEnabled(true);
    placeButtons();
}

void TfrmGridAux::checkDataSource() const
{
    // DataSource is a QPointer, so this also catches a source that was destroyed while the dialog
    // was open.
    if (!DataSource)
        throw Exception(QStringLiteral("数据源没有被激活！"));
}

void TfrmGridAux::Confirm()
{
    checkDataSource();
    // Edit comes before any write to the field. If it throws, the field is untouched and the
    // dialog stays open, as done is not reached.
    if (TDataSet *dataSet = DataSource->DataSet())
        dataSet->Edit();
    if (Field) {
        switch (m_mode) {
        case Mode::Memo:
            Field->SetAsString(Memo1->toPlainText());
            break;
        case Mode::Image:
            // No picture is stored as a cleared field, not as a value of zero length.
            if (m_imageBytes.isEmpty())
                Field->Clear();
            else
                Field->SetAsVariant(m_imageBytes);
            break;
        case Mode::Ole:
            SaveOle();
            break;
        default:
            break;
        }
    }
    // Must follow SaveOle, because done empties m_oleData and m_oleName.
    done(mrYes);
}

// The counterpart of the decompression in ShowOle. The caller has checked Field. Object data that
// was stored plain is stored compressed once it is confirmed.
void TfrmGridAux::SaveOle()
{
    if (m_oleName.isEmpty())
        Field->Clear();
    else
        Field->SetAsVariant(qiv::vcl::compressBytes(m_oleData, clMax));
}

// Empties the working copy only; the field keeps its value until Confirm, and Cancel leaves it as
// it was.
void TfrmGridAux::DeleteContent()
{
    checkDataSource();
    switch (m_mode) {
    case Mode::Memo:
        Memo1->clear();
        break;
    case Mode::Image:
        m_imageBytes.clear();
        Image1->clear();
        break;
    case Mode::Ole:
        m_oleData.clear();
        m_oleName.clear();
        m_oleLinked = false;
        showOleData();
        break;
    default:
        break;
    }
    ContentChanged();
}

void TfrmGridAux::OpenContent()
{
    switch (m_mode) {
    case Mode::Memo: {
        const QString file = chooseOpenFile(kTextFilter, QStringLiteral("txt"));
        if (file.isEmpty())
            return;
        // Needs no call to ContentChanged: setPlainText emits textChanged, which makes it.
        Memo1->setPlainText(qiv::text::fromAnsi(blobFileBytes(file)));
        break;
    }
    case Mode::Image: {
        const QString file = chooseOpenFile(QStringLiteral("Bitmaps  (*.bmp)|*.bmp|所有文件 (*.*)|*.*"), QStringLiteral("bmp"));
        if (file.isEmpty())
            return;
        // An unreadable file or one that is no picture throws here, before ContentChanged, so the
        // old picture stays and the buttons do not change.
        showImageBytes(blobFileBytes(file));
        ContentChanged();
        break;
    }
    case Mode::Ole: {
        if (!m_oleName.isEmpty()
            && qiv::ui::messageBox(this, QStringLiteral("gridaux.overwriteOle"), QStringLiteral("覆盖存在的OLE对象吗？"),
                                   QStringLiteral("询问"), qiv::ui::Buttons::OkCancel, qiv::ui::Icon::Question)
                   != qiv::ui::IDOK)
            return;
        const QString file = chooseOpenFile(QString(), QString());
        if (file.isEmpty())
            return;
        // Read before the name is changed: if this throws, the old data and its name still belong
        // together.
        m_oleData = blobFileBytes(file);
        // The case of the suffix does not matter, so "a.PPT" sets the flag too. The bytes are read
        // in either case.
        m_oleLinked = QFileInfo(file).suffix().compare(QLatin1String("ppt"), Qt::CaseInsensitive) == 0;
        m_oleName = file;
        showOleData();
        ContentChanged();
        break;
    }
    default:
        break;
    }
}

void TfrmGridAux::SaveContentAs()
{
    QString filter;
    QString defaultExt;
    QByteArray bytes;
    switch (m_mode) {
    case Mode::Memo:
        filter = kTextFilter;
        defaultExt = QStringLiteral("txt");
        // The bytes are gathered before the file dialog opens, and the memo text goes out in the
        // same encoding that OpenContent reads.
        bytes = qiv::text::toAnsi(Memo1->toPlainText());
        break;
    case Mode::Image:
        filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp|所有文件 (*.*)|*.*");
        defaultExt = QStringLiteral("bmp");
        bytes = m_imageBytes;
        break;
    case Mode::Ole:
        filter = QStringLiteral("所有文件 (*.*)|*.*");
        bytes = Field ? Field->AsBytes() : QByteArray();
        break;
    default:
        return;
    }
    const QString file = chooseSaveFile(filter, defaultExt);
    if (file.isEmpty())
        return;
    // The chooser asked before a name that was there; nothing goes through a link (in place of the
    // folder chosen too) or into a file with a second name.
    const qiv::text::ChosenFileFolder folder(file);
    // The folder object lives to the end of the method, so it still exists while the file is saved
    // below.
    if (!folder.isHeld())
        throw Exception(QStringLiteral("文件“%1”不能保存：%2").arg(file, folder.errorString()));
    qiv::vcl::saveFileOrRaise(file, bytes);
}

QString TfrmGridAux::chooseOpenFile(const QString &filter, const QString &defaultExt)
{
    Q_UNUSED(defaultExt);
    return qiv::ui::chooseFileToRead(this, QString(), QString(), qtFilter(filter));
}

QString TfrmGridAux::chooseSaveFile(const QString &filter, const QString &defaultExt)
{
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(qtFilter(filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    dialog.setDefaultSuffix(defaultExt);
    // mayReplaceFile asks about an existing file below; without this option the user would be
    // asked twice.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QString file = dialog.selectedFiles().value(0);
    return qiv::ui::mayReplaceFile(this, QStringLiteral("gridAux.replaceFile"), file, windowTitle()) ? file : QString();
}

void TfrmGridAux::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The panel buttons are in no layout, so each new width has to be applied by hand.
    placeButtons();
}

void TfrmGridAux::placeButtons()
{
    // At the initial width of 332, with a panel 41 high and buttons of 75 by 25, y is (41 - 25) /
    // 2 = 8, Cancel stands at 332 - 19 - 75 = 238 and OK at 238 - 75 = 163. The return button
    // shares Cancel's place, as ContentChanged hides it before showing Cancel.
    const int y = (m_panel->height() - btnCanc->height()) / 2;
    btnCanc->move(width() - 19 - btnCanc->width(), y);
    btnConf->move(btnCanc->x() - btnCanc->width(), y);
    btnVolta->move(btnCanc->pos());
}

// Accepting, rejecting and the buttons all end here. After an OLE view has closed, oleContentName
// and oleData are therefore empty.
void TfrmGridAux::done(int result)
{
    if (m_mode == Mode::Ole) {
        m_oleData.clear();
        m_oleName.clear();
    }
    QDialog::done(result);
}

TfrmGridAux::Mode TfrmGridAux::modeForFieldType(TFieldType type)
{
    switch (type) {
    case ftMemo:
    case ftFmtMemo:
        return Mode::Memo;
    case ftGraphic:
        return Mode::Image;
    case ftBCD:
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return Mode::Ole;
    default:
        return Mode::None;
    }
}

void TfrmGridAux::Execute(QWidget *parent, const QString &caption, TField *field, TDataSource *source, bool readOnly,
                          Mode mode)
{
    // The viewer is a local object, so it lasts exactly as long as the modal loop in exec. The
    // field and source are kept as QPointers and turn null if they are destroyed meanwhile.
    TfrmGridAux viewer(parent);
    viewer.CaptionText = caption;
    viewer.Field = field;
    viewer.DataSource = source;
    viewer.ReadOnly = readOnly;
    viewer.SetMemoMode(mode == Mode::Memo);
    viewer.SetImageMode(mode == Mode::Image);
    viewer.SetOleMode(mode == Mode::Ole);
    qiv::ui::refuseEventLoop(QStringLiteral("显示对话框"));
    viewer.exec();
}

void TfrmGridAux::ExecuteForControl(QWidget *control, TField *field, TDataSource *source, bool controlReadOnly,
                                    Mode mode)
{
    // The field must not be null here, although the viewer itself accepts none.
    TDataSet *dataSet = field->DataSet();
    // A field without a dataset counts as read-only, and testing that first keeps CanModify from
    // being called on a null pointer.
    Execute(control, QStringLiteral("查看"), field, source, controlReadOnly || !dataSet || !dataSet->CanModify(), mode);
}
